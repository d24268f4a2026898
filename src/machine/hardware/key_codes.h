// SPDX-License-Identifier: MIT
// The codes the BIOS keyboard gives for the keys that the program, the key script and the
// displays name. A key with a character gives that character's code; a key without one (the
// arrows, the function keys) gives 0, then its scan code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zdn {

namespace key_code {

// The first of the two codes of a key without a character.
inline constexpr std::uint8_t kExtended = 0;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;

// Ctrl and a letter A..Z: the letter's place in the alphabet, Ctrl+A 1 to Ctrl+Z 26.
constexpr std::uint8_t Ctrl(char letter) {
  return static_cast<std::uint8_t>(letter - 'A' + 1);
}

}  // namespace key_code

namespace scan_code {

inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                              kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                              kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr std::uint8_t kF11 = 133, kF12 = 134;

// The letter keys A..Z, by their place on a US keyboard: Alt with a letter gives 0, then this.
inline constexpr std::array<std::uint8_t, 26> kLetters = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};
constexpr std::uint8_t Letter(char letter) {
  return kLetters[static_cast<std::size_t>(letter - 'A')];
}

}  // namespace scan_code

}  // namespace zdn

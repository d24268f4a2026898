// SPDX-License-Identifier: MIT
// The crunched text screen: a byte stream of characters, colour changes, line breaks and runs of
// one character that describes a colour text page compactly.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zdn {

// What one byte of the stream does.
enum class CrunchCode : std::uint8_t {
  Foreground,    // 0-15: foreground := the byte
  Background,    // 16-23: background := byte - 16
  NextLine,      // 24: down to the start of the next row below the line start
  SpaceRun,      // 25 n: n + 1 spaces
  CharacterRun,  // 26 n c: n + 1 cells of c, whatever c is
  BlinkToggle,   // 27: blink bit flipped
  Nothing,       // 28-31
  Character,     // 32-255: one cell of this character
};

struct CrunchCodeEntry {
  CrunchCode code;
  std::uint8_t bytes;  // stream bytes the code takes, its own included
};

inline constexpr std::uint8_t kForegroundCodeBase = 0;
inline constexpr std::uint8_t kBackgroundCodeBase = 16;
inline constexpr std::uint8_t kNextLineCode = 24;
inline constexpr std::uint8_t kSpaceRunCode = 25;
inline constexpr std::uint8_t kCharacterRunCode = 26;
inline constexpr std::uint8_t kBlinkCode = 27;
inline constexpr std::uint8_t kFirstCharacterByte = 32;
// A run's count byte n stands for n + 1 cells.
inline constexpr int kLongestRun = 256;

inline constexpr std::array<CrunchCodeEntry, 256> kCrunchCodes = [] {
  std::array<CrunchCodeEntry, 256> table{};
  for (int b = 0; b < 256; ++b) {
    CrunchCodeEntry& entry = table[static_cast<std::size_t>(b)];
    if (b < kBackgroundCodeBase)
      entry = {CrunchCode::Foreground, 1};
    else if (b < kNextLineCode)
      entry = {CrunchCode::Background, 1};
    else if (b == kNextLineCode)
      entry = {CrunchCode::NextLine, 1};
    else if (b == kSpaceRunCode)
      entry = {CrunchCode::SpaceRun, 2};
    else if (b == kCharacterRunCode)
      entry = {CrunchCode::CharacterRun, 3};
    else if (b == kBlinkCode)
      entry = {CrunchCode::BlinkToggle, 1};
    else if (b < kFirstCharacterByte)
      entry = {CrunchCode::Nothing, 1};
    else
      entry = {CrunchCode::Character, 1};
  }
  return table;
}();

// Decodes the first `byteCount` bytes of `source` in one pass straight into `destination`, a
// page of (character, attribute) cells. It reads no byte past the count (nor past the source),
// so a run whose operands the count cuts off is dropped, and cells that fall past the end of
// the destination are dropped too; cells the stream never reaches keep what they held.
void DecodeCrunchedScreen(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                          std::uint16_t byteCount);

}  // namespace zdn

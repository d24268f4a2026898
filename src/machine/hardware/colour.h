// SPDX-License-Identifier: MIT
// Colours as the monitor shows them: the DAC's 6-bit components widened to 8 bits, one way for
// every display and every snapshot.
#pragma once

#include <cstdint>

#include "machine/hardware/machine.h"

namespace zdn {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

// 0..63 to 0..255, repeating the top bits into the bottom so that 63 is full white.
constexpr std::uint8_t WidenDacComponent(std::uint8_t value) {
  return static_cast<std::uint8_t>(((value & 63) << 2) | ((value & 63) >> 4));
}

constexpr Rgb DacColour(const Palette& dac, int colourRegister) {
  const auto at = static_cast<std::size_t>(3 * colourRegister);
  return {WidenDacComponent(dac[at]), WidenDacComponent(dac[at + 1]),
          WidenDacComponent(dac[at + 2])};
}

// One of the 16 text colours as it shows now: through the attribute controller's palette and
// the live DAC, so that a palette fade darkens the text page too.
constexpr Rgb TextColour(const Palette& dac, int colour) {
  return DacColour(dac, kTextColourRegister[static_cast<std::size_t>(colour & 15)]);
}

}  // namespace zdn

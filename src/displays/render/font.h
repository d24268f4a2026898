// SPDX-License-Identifier: MIT
// The character generator of VGA text mode: an 8 x 16 glyph for each code page 437 byte, drawn
// in a 9-dot cell.
#pragma once

#include <cstdint>
#include <span>

namespace zdn {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kCellWidth = 9;

// The glyph's rows, top first; bit 7 is the leftmost dot.
std::span<const std::uint8_t, kGlyphHeight> GlyphRows(std::uint8_t character);

// The ninth dot of a cell repeats the eighth for the line-drawing characters C0h..DFh, so that
// horizontal lines and blocks join; it is background for every other character.
constexpr bool RepeatsEighthDot(std::uint8_t character) {
  return character >= 0xC0 && character <= 0xDF;
}

}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/render/font.h"

#include <array>

namespace zdn {
namespace {

// Holds the glyph bitmaps in one table, 16 bytes a character in code order, and gives out views of
// single glyphs without copying.
constexpr std::array<std::uint8_t, 256 * kGlyphHeight> kGlyphs = {
#include "displays/render/font_cp437.inc"
};

}  // namespace

// Any byte value is in range; 41h starts at 65 * 16 = 1040.
std::span<const std::uint8_t, kGlyphHeight> GlyphRows(std::uint8_t character) {
  return std::span<const std::uint8_t, kGlyphHeight>(
      kGlyphs.data() + static_cast<std::size_t>(character) * kGlyphHeight, kGlyphHeight);
}

}  // namespace zdn

// SPDX-License-Identifier: MIT
// The built-in text screens: the menu, crunched from its screen file at build time, the closing
// page, drawn at build time, and the glyphs of the menu's spinning cursor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "closing_screen_data.h"
#include "machine/hardware/machine.h"
#include "menu_screen_data.h"

namespace zdn {

static_assert(ClosingScreen.size() == kTextPageBytes,
              "the closing screen must be one whole 80 x 25 page: 4000 bytes");
static_assert(MenuScreen.size() <= 0xFFFF, "the crunched menu must fit a 16-bit byte count");

// A cell of a page, 1-based as the console counts; row 0 where there is none.
struct CellPlace {
  int column = 0;
  int row = 0;
};

// Where a file name's placeholder stands on a page: the first of `width` underscores that
// `ending` follows on the same row ("__-APP.ZDN"), so that whoever writes a name over it
// learns its place from the page itself, when the program is compiled.
constexpr CellPlace FindNamePlaceholder(const TextPage& page, std::size_t width,
                                        std::string_view ending) {
  const auto length = static_cast<int>(width + ending.size());
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column + length <= kTextColumns; ++column) {
      bool found = true;
      for (int i = 0; i < length && found; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const char wanted = at < width ? '_' : ending[at - width];
        found = page[CellOffset(column + i, row)] == static_cast<std::uint8_t>(wanted);
      }
      if (found) return {column + 1, row + 1};
    }
  return {};
}

// The spinner's turn, drawn one after another into the box of the current menu item.
inline constexpr std::array<char, 4> SpinnerGlyphs = {'-', '\\', '\xB3', '/'};

}  // namespace zdn

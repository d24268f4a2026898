// SPDX-License-Identifier: MIT
// The built-in text screens: the menu, crunched from its screen file at build time, the closing
// page, and the glyphs of the menu's spinning cursor.
#pragma once

#include <array>
#include <cstdint>

#include "closing_screen_data.h"
#include "machine/machine.h"
#include "menu_screen_data.h"

namespace zdn {

static_assert(ClosingScreen.size() == kTextPageBytes,
              "assets/closing.bin must be one whole 80 x 25 page: 4000 bytes");
static_assert(MenuScreen.size() <= 0xFFFF, "the crunched menu must fit a 16-bit byte count");

// The spinner's turn, drawn one after another into the box of the current menu item.
inline constexpr std::array<char, 4> SpinnerGlyphs = {'-', '\\', '\xB3', '/'};

}  // namespace zdn

// SPDX-License-Identifier: MIT
// What the caller's terminal is to show beside the text page (which the ANSI layer draws): the
// page's colours as ANSI-BBS colours, the picture of graphics mode as half and full blocks, and
// the door's own notices.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "displays/ansi/page_view.h"
#include "machine/hardware/colour.h"
#include "machine/hardware/machine.h"

namespace zdn {

// The 16 text colours of the standard text palette, worked out once.
const std::array<Rgb, 16>& StandardColours();
// The standard text colour nearest to `colour`.
std::uint8_t NearestStandardColour(Rgb colour);

// The text page's colours for a caller: the VGA's colour numbers, the blink attribute blinked
// by the terminal. Where the terminal's palette follows the DAC (`paletteChanges`), each colour
// is itself; elsewhere it is the standard colour that looks nearest to it as the live DAC
// shows it now, which is what such a terminal shows of a fade.
PageColours CallerPageColours(const Palette& dac, bool paletteChanges);

// The frame buffer through the live DAC into `area` (80 x 25 cells) of `grid`: each cell
// 4 x 8 pixels, its upper and lower halves in the nearest standard colours.
void DrawBlockPicture(const Machine& machine, CellArea area, CellGrid& grid);

// A one-row notice over row `row` of `grid`, white on red, centred.
void OverlayNotice(std::string_view text, int row, CellGrid& grid);

}  // namespace zdn

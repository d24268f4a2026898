// SPDX-License-Identifier: MIT
// What the caller's terminal is to show: the machine's screen as 80 x 25 cells of a code page
// 437 byte and ANSI-BBS colours, made from the text page or, in graphics mode, from the frame
// buffer as half and full blocks.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "displays/ansi/cell_encoder.h"
#include "machine/hardware/colour.h"
#include "machine/hardware/machine.h"

namespace zdn {

struct DoorCell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;  // 0-15, the VGA's colour numbers
  std::uint8_t background = 0;  // 0-7
  bool blink = false;
  bool operator==(const DoorCell&) const = default;
};

using DoorPage = std::array<DoorCell, kTextColumns * kTextRows>;

inline DoorCell& CellAt(DoorPage& page, int column, int row) {
  return page[static_cast<std::size_t>(row * kTextColumns + column)];
}
inline const DoorCell& CellAt(const DoorPage& page, int column, int row) {
  return page[static_cast<std::size_t>(row * kTextColumns + column)];
}

// The 16 text colours of the standard text palette, worked out once.
const std::array<Rgb, 16>& StandardColours();

// For each of the 16 text colours, the standard colour that looks nearest to it as the live
// DAC shows it now: what a terminal without palette changes shows of a fade.
using ColourMap = std::array<std::uint8_t, 16>;
ColourMap NearestTextColours(const Palette& dac);
// The standard text colour nearest to `colour`.
std::uint8_t NearestStandardColour(Rgb colour);
// Each colour as itself: for a terminal whose palette follows the DAC.
ColourMap OwnTextColours();

// The text page through `colours`.
void TextPageCells(const Machine& machine, const ColourMap& colours, DoorPage& page);
// The frame buffer through the live DAC: each cell 4 x 8 pixels, its upper and lower halves in
// the nearest standard colours.
void PictureCells(const Machine& machine, DoorPage& page);

// The character of a page byte as an ANSI device's cell holds it.
char32_t PageCharacter(std::uint8_t byte);

// Rows `top` to `top + rows - 1` of the page as the cells of a terminal of `rows` rows.
void PageView(const DoorPage& page, int top, int rows, CellGrid& view);

// A one-row notice over row `row`, white on red, centred.
void OverlayNotice(std::string_view text, int row, DoorPage& page);

}  // namespace zdn

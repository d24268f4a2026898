// Where the machine's screen goes on a terminal, and the text page as terminal cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "displays/render/renderer.h"
#include "displays/terminal/terminal_screen.h"
#include "machine/machine.h"

namespace zdn {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  // The whole text area in pixels, as the terminal reports it; 0 when unknown.
  int pixelWidth = 0;
  int pixelHeight = 0;
  bool operator==(const TerminalSize&) const = default;
};

// A rectangle of terminal cells, 0-based.
struct CellArea {
  int left = 0, top = 0, columns = 0, rows = 0;
  bool operator==(const CellArea&) const = default;
};

// Whether the 80 x 25 page fits.
bool FitsTextPage(TerminalSize size);
// The page, centred.
CellArea TextPageArea(TerminalSize size);
// The largest area of the VGA's 4:3 shape that fits, centred. `reserveLastRow` keeps the
// bottom row free (an image there would scroll the screen).
CellArea PictureArea(TerminalSize size, bool reserveLastRow = false);

// What the overscan shows around the picture: colour 0, through the live DAC.
Cell BorderCell(const Machine& machine, ColourDepth depth);

// The text page into `area` of `grid`: code page 437 pictures, colours through the
// attribute controller and the live DAC, the blink attribute as the VGA blinks it.
void DrawTextPage(const Machine& machine, bool blinkShown, ColourDepth depth, CellArea area,
                  CellGrid& grid);

// The frame buffer through the live DAC: 320 x 200 pixels of red, green, blue.
using PictureRgb = std::array<std::uint8_t, kFrameBufferBytes * 3>;
void RenderPicture(const Machine& machine, PictureRgb& rgb);

}  // namespace zdn

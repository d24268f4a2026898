// SPDX-License-Identifier: MIT
// Where the machine's screen goes on a terminal, and the text page as terminal cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "displays/ansi/cell_encoder.h"
#include "displays/ansi/far_end_probe.h"
#include "displays/ansi/page_view.h"
#include "displays/ansi/sixel_picture.h"
#include "displays/render/renderer.h"
#include "displays/terminal/terminal_colour.h"
#include "machine/hardware/machine.h"

namespace zdn {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  // The whole text area in pixels, as the terminal reports it; 0 when unknown.
  int pixelWidth = 0;
  int pixelHeight = 0;
  bool operator==(const TerminalSize&) const = default;
};

// Sizes no terminal has: what a terminal reports (or a user types as if it were a report) is
// cut down to these before anything is allocated for it.
inline constexpr int kLargestTerminalCells = 1024;  // columns, rows
inline constexpr int kLargestImagePixels = 4096;    // an image's width, height

// The size to draw for, from the window size the terminal reports (any numbers) and the cell
// size it answered (0 when not told): at most kLargestTerminalCells cells a side, and a size
// in pixels only when its cells come out between 1 and kLargestCellPixels a side.
TerminalSize MeasuredSize(int columns, int rows, int pixelWidth, int pixelHeight,
                          int cellPixelWidth, int cellPixelHeight);

// The fewest rows the page is shown on. With fewer rows than the page, a view of it keeps the
// cursor's row in sight (ViewTop): 80 x 24 is the size most terminals open with, a tmux pane in
// it has 23 rows, and the program's questions need no more than 16 to be seen and answered.
inline constexpr int kFewestRows = 16;

// Whether the page can be shown: 80 x 16 or more.
bool FitsTextPage(TerminalSize size);
// The page on the terminal (PageArea).
inline CellArea TextPageArea(TerminalSize size, int viewTop = 0) {
  return PageArea(size.columns, size.rows, viewTop);
}
// The largest area of the VGA's 4:3 shape that fits, centred. `reserveLastRow` keeps the
// bottom row free (an image there would scroll the screen).
CellArea PictureArea(TerminalSize size, bool reserveLastRow = false);

// Whether the picture can be an image at this size: the terminal told its size in pixels, and
// the image at PictureArea is at most kLargestImagePixels a side.
bool ImageFits(TerminalSize size, bool reserveLastRow);

// What the overscan shows around the picture: colour 0, through the live DAC.
Cell BorderCell(const Machine& machine, ColourDepth depth);

// The text page's colours for a terminal of `depth` colours: through the attribute controller
// and the live DAC, the blink attribute blinked as the VGA blinks it.
PageColours TerminalPageColours(const Palette& dac, ColourDepth depth);

}  // namespace zdn

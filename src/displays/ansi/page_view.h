// SPDX-License-Identifier: MIT
// The text page as an ANSI device's cells, and where it stands on the device's screen: centred
// on a larger screen; on one with fewer rows than the page, a view of its rows that keeps the
// cursor's row in sight and stays where it was while the cursor is hidden. How a device is told
// the page's colours and its blinking is the device's PageColours.
#pragma once

#include <array>

#include "displays/ansi/cell_encoder.h"
#include "machine/hardware/machine.h"

namespace zdn {

// A rectangle of the screen's cells, 0-based.
struct CellArea {
  int left = 0, top = 0, columns = 0, rows = 0;
  bool operator==(const CellArea&) const = default;
};

// The page row shown on the screen's first row, for a screen of `rows` rows (1 to 25) with the
// cursor on page row `cursorRow` (`cursorVisible`) and the view at `top` before.
int ViewTop(int rows, bool cursorVisible, int cursorRow, int top);

// The page on a screen of `columns` x `rows`, centred; on fewer rows than the page, its rows
// from `viewTop` on (the area starts above the screen then, and its rows outside the screen are
// not drawn).
CellArea PageArea(int columns, int rows, int viewTop = 0);

// The view of the page that one screen shows, moved as the cursor goes.
class PageView {
 public:
  // Where the page stands on a screen of `columns` x `rows` now.
  CellArea Follow(const Machine& machine, int columns, int rows);
  // The page row on the screen's first row.
  int Top() const { return top_; }

 private:
  int top_ = 0;
};

// How a device is told the text page. With blinking on, the attribute's top bit blinks the
// character, so the background has only eight colours.
struct PageColours {
  // The text colours (0-15) as the cells hold them, and the eight backgrounds.
  std::array<CellColour, 16> foreground{};
  std::array<CellColour, 8> background{};
  // The cells carry the blink attribute and the device blinks them itself; otherwise a blinking
  // character is left out in the VGA's off phase.
  bool deviceBlinks = false;
};

// The text page into `area` of `grid`, the cells outside the grid left out: code page 437
// pictures (00h and FFh are blanks, as on the VGA), in `colours`; `blinkShown` is the VGA's
// blink phase.
void DrawPage(const Machine& machine, const PageColours& colours, bool blinkShown, CellArea area,
              CellGrid& grid);

}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/ansi/page_view.h"

#include <algorithm>

#include "machine/dos/cp437.h"

namespace zdn {

int ViewTop(int rows, bool cursorVisible, int cursorRow, int top) {
  const int lastTop = std::max(0, kTextRows - rows);
  // Below the screen's last row, the cursor pulls the view down: with 20 rows and the cursor on
  // page row 22, top is 22 - 19 = 3, within 0 to 5.
  if (cursorVisible) top = std::clamp(cursorRow - (rows - 1), 0, lastTop);
  // With the cursor hidden the old top stays, cut back if the screen has grown since.
  return std::clamp(top, 0, lastTop);
}

CellArea PageArea(int columns, int rows, int viewTop) {
  // Negative on a screen narrower than the page: 70 columns give -5, and DrawPage then skips five
  // columns at each side.
  const int left = (columns - kTextColumns) / 2;
  if (rows >= kTextRows) return {left, (rows - kTextRows) / 2, kTextColumns, kTextRows};
  return {left, -viewTop, kTextColumns, kTextRows};
}

CellArea PageView::Follow(const Machine& machine, int columns, int rows) {
  if (rows < kTextRows) top_ = ViewTop(rows, machine.CursorVisible(), machine.cursor.row, top_);
  return PageArea(columns, rows, top_);
}

void DrawPage(const Machine& machine, const PageColours& colours, bool blinkShown, CellArea area,
              CellGrid& grid) {
  for (int row = 0; row < kTextRows; ++row) {
    if (area.top + row < 0 || area.top + row >= grid.rows()) continue;
    for (int column = 0; column < kTextColumns; ++column) {
      if (area.left + column < 0 || area.left + column >= grid.columns()) continue;
      const std::size_t at = CellOffset(column, row);
      const std::uint8_t character = machine.textPage[at];
      const std::uint8_t attribute = machine.textPage[at + 1];
      const bool blinks = attribute & 0x80;
      // Only the character goes blank in the off phase; its background is still drawn.
      const bool leftOut = blinks && !blinkShown && !colours.deviceBlinks;
      // Attribute 9Eh, for one, blinks in foreground 14 on background 1.
      grid.At(area.left + column, area.top + row) = {
          leftOut || character == 0xFF ? U' ' : Cp437ToUnicode(character),
          colours.foreground[attribute & 15], colours.background[(attribute >> 4) & 7],
          blinks && colours.deviceBlinks};
    }
  }
}

}  // namespace zdn

// SPDX-License-Identifier: MIT
// The role menu of the text-mode stage: a spinning cursor in the item boxes of the menu screen,
// moved with the arrow keys, chosen with Enter.
#pragma once

namespace zdn {

// The rows of the menu's items.
inline constexpr int kWriterRow = 20, kCourierRow = 21, kQuitRow = 22;

// Runs the menu from (column, row) and returns the row on which Enter was pressed. The cursor
// is left in the chosen box, and the glyph last drawn there stays on the page.
int RoleMenu(int column, int row);

// Turns the spinner at the cursor, white on the current background, until a key code waits;
// the code is left for the caller.
void SpinCursor();

}  // namespace zdn

// SPDX-License-Identifier: MIT
// The view of the text page on a terminal with fewer rows than the page: the rows it shows
// keep the cursor's row in sight, and stay where they were while the cursor is hidden.
#pragma once

namespace zdn {

// The page row shown on the terminal's first row, for a terminal of `rows` rows (1 to 25)
// with the cursor on page row `cursorRow` (`cursorVisible`) and the view at `top` before.
int ViewTop(int rows, bool cursorVisible, int cursorRow, int top);

}  // namespace zdn

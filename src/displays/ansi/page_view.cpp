// SPDX-License-Identifier: MIT
#include "displays/ansi/page_view.h"

#include <algorithm>

#include "machine/hardware/machine.h"

namespace zdn {

int ViewTop(int rows, bool cursorVisible, int cursorRow, int top) {
  const int lastTop = std::max(0, kTextRows - rows);
  if (cursorVisible) top = std::clamp(cursorRow - (rows - 1), 0, lastTop);
  return std::clamp(top, 0, lastTop);
}

}  // namespace zdn

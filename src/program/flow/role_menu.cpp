// SPDX-License-Identifier: MIT
#include "program/flow/role_menu.h"

#include <cstdint>
#include <string_view>

#include "machine/dos/console.h"
#include "machine/dos/exit_chain.h"
#include "machine/hardware/key_codes.h"
#include "program/textscreens/text_screens.h"

namespace zdn {
namespace {

constexpr unsigned kGlyphPauseMs = 300;
constexpr int kSpinnerForeground = 15;

void EraseGlyph(int column, int row) {
  MoveCursor(column, row);
  WriteText(" ");
  IoCheck();
}

}  // namespace

int RoleMenu(int column, int row) {
  const int menuColumn = column;
  int menuRow = row;
  std::uint8_t key = 0;
  do {
    MoveCursor(menuColumn, menuRow);
    SpinCursor();
    key = NextKey();
    if (key == key_code::kExtended) {
      key = NextKey();
      if (key == scan_code::kDown) {
        EraseGlyph(menuColumn, menuRow);
        menuRow = menuRow == kQuitRow ? kWriterRow : menuRow + 1;
      } else if (key == scan_code::kUp) {
        EraseGlyph(menuColumn, menuRow);
        menuRow = menuRow == kWriterRow ? kQuitRow : menuRow - 1;
      }
    }
    // After a key without a character this tests its second code, as it always has.
  } while (key != key_code::kEnter);
  return menuRow;
}

void SpinCursor() {
  SetForeground(kSpinnerForeground);
  for (std::size_t glyph = 0;; glyph = (glyph + 1) % SpinnerGlyphs.size()) {
    if (KeyWaiting()) return;
    WriteText(std::string_view(&SpinnerGlyphs[glyph], 1));
    IoCheck();
    PauseMs(kGlyphPauseMs);  // the cursor waits in the cell after the glyph
    MoveCursor(CursorColumn() - 1, CursorRow());
  }
}

}  // namespace zdn

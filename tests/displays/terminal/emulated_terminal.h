// SPDX-License-Identifier: MIT
// A real terminal emulator (libvterm) for tests: what the display sends, applied to the
// screen it showed before, must give the screen meant.
#pragma once

#include <vterm.h>

#include <string>

#include "displays/ansi/cell_encoder.h"
#include "displays/terminal/terminal_colour.h"

namespace zdn::testing {

// Runs a program's terminal output through libvterm and reports where the resulting screen differs
// from a grid of cells. Apply calls add up: each continues from the screen, colours and cursor
// left by the one before, so a test can check partial updates. Differences only reads that state,
// except for cursor visibility, which arrives through a callback during Apply.
class EmulatedTerminal {
 public:
  EmulatedTerminal(int columns, int rows)
      : columns_(columns), rows_(rows), vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      if (prop == VTERM_PROP_CURSORVISIBLE)
        static_cast<EmulatedTerminal*>(user)->cursorVisible_ = value->boolean;
      return 1;
    };
    // libvterm keeps both pointers, so the table is a member and the object must stay where it is.
    // They are set before the reset so that properties it reports reach cursorVisible_.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~EmulatedTerminal() { vterm_free(vt_); }
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void Apply(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // Compares every cell and the cursor with what was meant; returns the first difference.
  std::string Differences(const CellGrid& grid, CursorPlacement cursor, ColourDepth depth) const {
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, {row, column}, &cell);
        const Cell& meant = grid.At(column, row);
        // A cell nothing was written to holds 0, which looks like a space.
        const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        const std::string where = " at " + std::to_string(column) + "," + std::to_string(row);
        if (shown != meant.character) return "character" + where;
        if (Colour(cell.bg, depth) != meant.background) return "background" + where;
        // A space shows no ink, so its foreground may differ unseen.
        if (meant.character != U' ' && Colour(cell.fg, depth) != meant.foreground)
          return "foreground" + where;
      }
    }
    if (cursorVisible_ != cursor.visible) return "cursor visibility";
    if (cursor.visible) {
      VTermPos at{};
      vterm_state_get_cursorpos(vterm_obtain_state(vt_), &at);
      if (at.col != cursor.column || at.row != cursor.row) return "cursor position";
    }
    return {};
  }

 private:
  static TerminalColour Colour(const VTermColor& colour, ColourDepth depth) {
    if (depth == ColourDepth::TrueColour) {
      // No 24-bit colour equals this value, so a palette colour here always counts as a
      // difference.
      if (!VTERM_COLOR_IS_RGB(&colour)) return 0xFFFFFFFF;
      return (TerminalColour{colour.rgb.red} << 16) | (TerminalColour{colour.rgb.green} << 8) |
             colour.rgb.blue;
    }
    if (!VTERM_COLOR_IS_INDEXED(&colour)) return 0xFFFFFFFF;
    return colour.indexed.idx;
  }

  int columns_, rows_;
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
};

}  // namespace zdn::testing

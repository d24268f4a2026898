// SPDX-License-Identifier: MIT
// The terminal's screen as cells, and the encoder that brings the terminal from the screen it
// shows to the next one with as few bytes as it can: only the cells that changed, colours only
// where they change, no clearing.
#pragma once

#include <string>
#include <vector>

#include "displays/ansi/codeset.h"
#include "displays/terminal/terminal_colour.h"

namespace zdn {

struct Cell {
  char32_t character = U' ';
  TerminalColour foreground = 0;
  TerminalColour background = 0;
  bool operator==(const Cell&) const = default;
};

// A cell whose content the terminal draws by other means (an image): never written as text.
inline constexpr char32_t kImageCell = 0;

class CellGrid {
 public:
  CellGrid() = default;
  CellGrid(int columns, int rows, Cell fill = {})
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows), fill) {}

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  Cell& At(int column, int row) { return cells_[Index(column, row)]; }
  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  void Fill(Cell cell) { cells_.assign(cells_.size(), cell); }
  bool operator==(const CellGrid&) const = default;

 private:
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row * columns_ + column);
  }
  int columns_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
};

// Where the terminal's own cursor stands after a frame, 0-based.
struct CursorPlacement {
  bool visible = false;
  int column = 0;
  int row = 0;
  bool operator==(const CursorPlacement&) const = default;
};

class ScreenEncoder {
 public:
  explicit ScreenEncoder(ColourDepth depth, Codeset codeset = Codeset::Utf8)
      : depth_(depth), codeset_(codeset) {}

  // Nothing is known of the terminal's screen any more (a new size, a suspension, other
  // output): the next frame is drawn in full, the cursor shown or hidden afresh.
  void Forget();
  // Something else moved the terminal's cursor or changed its colours (an image).
  void ForgetCursorAndColours();

  // Appends what turns the terminal's screen into `next` with the cursor at `cursor`; nothing
  // when both are as shown. Unless the frame is `synchronized` (shown whole by the terminal),
  // the cursor is hidden while the cells change.
  void Encode(const CellGrid& next, CursorPlacement cursor, bool synchronized, std::string& out);

  const CellGrid& Shown() const { return shown_; }

 private:
  void MoveTo(int column, int row, const CellGrid& next, std::string& out);
  void SetColours(const Cell& cell, std::string& out);

  ColourDepth depth_;
  Codeset codeset_;
  CellGrid shown_;
  bool screenKnown_ = false;
  // The terminal's cursor and colours as the last bytes left them.
  bool positionKnown_ = false;
  int column_ = 0, row_ = 0;
  bool coloursKnown_ = false;
  TerminalColour foreground_ = 0, background_ = 0;
  bool cursorKnown_ = false;
  bool cursorVisible_ = false;
};

// Wraps a frame in synchronized-output mode: the terminal shows it whole, at once.
void WrapSynchronized(std::string& frame);

}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/terminal/terminal_screen.h"

#include "machine/cp437.h"

namespace zdn {
namespace {

constexpr std::string_view kSynchronizedBegin = "\x1b[?2026h";
constexpr std::string_view kSynchronizedEnd = "\x1b[?2026l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";

void AppendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

// A blank shows only its background: its foreground needs no setting and no redrawing.
bool LooksSame(const Cell& a, const Cell& b) {
  if (a.character != b.character || a.background != b.background) return false;
  return a.character == U' ' || a.foreground == b.foreground;
}

// Stops at four digits, enough for gaps within kLargestTerminalCells (1024).
std::size_t DigitCount(int value) {
  return value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4;
}

}  // namespace

void WrapSynchronized(std::string& frame) {
  if (frame.empty()) return;
  frame.insert(0, kSynchronizedBegin);
  frame += kSynchronizedEnd;
}

void ScreenEncoder::Forget() {
  screenKnown_ = false;
  cursorKnown_ = false;
  ForgetCursorAndColours();
}

// Leaves shown_ alone, unlike Forget: unchanged cells are still skipped, but the next move is an
// absolute one and the next cell sets both colours.
void ScreenEncoder::ForgetCursorAndColours() {
  positionKnown_ = false;
  coloursKnown_ = false;
}

// Leaves the cursor at the given cell by a short sequence for the case. It may write cells of
// `next` on the way, so `next` must be the grid being encoded.
void ScreenEncoder::MoveTo(int column, int row, const CellGrid& next, std::string& out) {
  if (positionKnown_ && row_ == row && column_ == column) return;
  if (positionKnown_ && row_ == row && column > column_) {
    // Forward on the same row: over the cells between, or by writing them again when that is
    // shorter (they must need no colour change and be written in the same colours).
    const int gap = column - column_;
    // The length of the forward move: "\x1b[C" is 3 bytes, as a gap of 1 needs no number, and
    // "\x1b[12C" is 5.
    const std::size_t jump = gap == 1 ? 3 : 3 + DigitCount(gap);
    std::size_t rewrite = 0;
    for (int c = column_; c < column && rewrite <= jump; ++c) {
      const Cell& cell = next.At(c, row);
      // An image cell has no text to write again, and writing there would damage the image.
      if (cell.character == kImageCell || !coloursKnown_ || cell.background != background_ ||
          (cell.character != U' ' && cell.foreground != foreground_)) {
        rewrite = jump + 1;
        break;
      }
      rewrite += LengthInCodeset(cell.character, codeset_);
    }
    // Two blanks on the current background take 2 bytes against 4 for "\x1b[2C", so they are
    // written again. On a tie the jump is taken.
    if (rewrite < jump) {
      for (int c = column_; c < column; ++c)
        AppendInCodeset(out, next.At(c, row).character, codeset_);
      // A blank may have been skipped with a new foreground, so the record is brought in line with
      // what was just written.
      for (int c = column_; c < column; ++c) shown_.At(c, row) = next.At(c, row);
    } else {
      out += "\x1b[";
      if (gap > 1) AppendNumber(out, gap);
      out += 'C';
    }
  } else if (positionKnown_ && row_ == row && column == 0) {
    out += '\r';
  } else {
    // The terminal counts from 1 and takes a missing number as 1: the top left is "\x1b[H", row 4
    // column 0 is "\x1b[5H", row 0 column 9 is "\x1b[1;10H".
    out += "\x1b[";
    if (row > 0 || column > 0) AppendNumber(out, row + 1);
    if (column > 0) {
      out += ';';
      AppendNumber(out, column + 1);
    }
    out += 'H';
  }
  positionKnown_ = true;
  column_ = column;
  row_ = row;
}

void ScreenEncoder::SetColours(const Cell& cell, std::string& out) {
  const bool foreground =
      !coloursKnown_ || (cell.character != U' ' && cell.foreground != foreground_);
  const bool background = !coloursKnown_ || cell.background != background_;
  if (!foreground && !background) return;
  out += "\x1b[";
  if (foreground) AppendForegroundParameters(out, cell.foreground, depth_);
  if (foreground && background) out += ';';
  if (background) AppendBackgroundParameters(out, cell.background, depth_);
  out += 'm';
  coloursKnown_ = true;
  // A blank's foreground was not sent, so it must not be recorded: the next visible character
  // would then skip a change it needs.
  if (foreground) foreground_ = cell.foreground;
  background_ = cell.background;
}

void ScreenEncoder::Encode(const CellGrid& next, CursorPlacement cursor, bool synchronized,
                           std::string& out) {
  // `out` may already hold bytes; only those from here on belong to this call.
  const std::size_t start = out.size();
  const bool full =
      !screenKnown_ || shown_.columns() != next.columns() || shown_.rows() != next.rows();
  if (full) {
    shown_ = CellGrid(next.columns(), next.rows(), Cell{kImageCell, 0, 0});
    screenKnown_ = true;
    // Whatever attributes the terminal had before go, so that only colours are left to set.
    out += "\x1b[0m";
    // The reset also undid the colours, so the first cell written must set both.
    coloursKnown_ = false;
  }
  for (int row = 0; row < next.rows(); ++row) {
    for (int column = 0; column < next.columns(); ++column) {
      const Cell& cell = next.At(column, row);
      if (cell.character == kImageCell) {
        // Recorded as an image cell, so that text coming back here differs from the record and is
        // drawn.
        shown_.At(column, row) = cell;
        continue;
      }
      if (!full && LooksSame(shown_.At(column, row), cell)) continue;
      MoveTo(column, row, next, out);
      SetColours(cell, out);
      AppendInCodeset(out, cell.character, codeset_);
      shown_.At(column, row) = cell;
      // Past the last column the terminal waits to wrap; only a fresh move places it again.
      if (++column_ == next.columns()) positionKnown_ = false;
    }
  }
  // Taken before the cursor is placed, so that a cursor move alone does not cause a hide and show.
  const bool cellsChanged = out.size() != start;
  const bool cursorOnScreen = cursor.visible && cursor.column >= 0 &&
                              cursor.column < next.columns() && cursor.row >= 0 &&
                              cursor.row < next.rows();
  if (cursorOnScreen) MoveTo(cursor.column, cursor.row, next, out);
  // After Forget the visibility is sent even if it equals the last one recorded.
  if (!cursorKnown_ || cursorOnScreen != cursorVisible_) {
    out += cursorOnScreen ? kShowCursor : kHideCursor;
    cursorKnown_ = true;
    cursorVisible_ = cursorOnScreen;
  } else if (cellsChanged && cursorOnScreen && !synchronized) {
    // Without synchronized output the cursor would be seen hopping over the changed cells.
    out.insert(start, kHideCursor);
    out += kShowCursor;
  }
}

}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/ansi/cell_encoder.h"

#include <array>

#include "machine/dos/cp437.h"

namespace zdn {
namespace {

constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";

// Code page 437 pictures whose bytes act on every terminal, and what is sent instead: a
// picture that looks near enough. 00h and FFh are blanks on the VGA anyway.
struct Substitute {
  std::uint8_t byte;
  std::uint8_t sent;
};
constexpr std::array kSubstitutes = {
    Substitute{0x00, ' '},  Substitute{0x07, 0xF9}, Substitute{0x08, 0xDB}, Substitute{0x09, 'o'},
    Substitute{0x0A, 0xDB}, Substitute{0x0D, 0x0E}, Substitute{0x1B, '<'},  Substitute{0xFF, ' '},
};

void AppendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

std::size_t DigitCount(int value) {
  return value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4;
}

}  // namespace

EncoderProfile LocalTerminalEncoding(ColourDepth depth, Codeset codeset) {
  return {.codeset = codeset, .depth = depth};
}

EncoderProfile CallerEncoding(bool utf8) {
  return {.codeset = utf8 ? Codeset::Utf8 : Codeset::Cp437,
          .depth = ColourDepth::Palette16,
          .boardRules = true};
}

void AppendCellCharacter(std::string& out, char32_t character, const EncoderProfile& profile) {
  if (!profile.boardRules || profile.codeset != Codeset::Cp437) {
    AppendInCodeset(out, character, profile.codeset);
    return;
  }
  const std::optional<std::uint8_t> byte = UnicodeToCp437(character);
  if (!byte) {
    out += '?';
    return;
  }
  for (const Substitute& substitute : kSubstitutes)
    if (substitute.byte == *byte) {
      out += static_cast<char>(substitute.sent);
      return;
    }
  out += static_cast<char>(*byte);
}

void WrapSynchronized(std::string& frame) {
  if (frame.empty()) return;
  frame.insert(0, kSynchronizedBegin);
  frame += kSynchronizedEnd;
}

CellEncoder::CellEncoder(EncoderProfile profile) : profile_(profile) {
  // A caller's terminal starts with its cursor on, as terminals do; the first frame without a
  // cursor (a picture, as on the VGA) takes it off.
  cursorKnown_ = profile_.boardRules;
  cursorVisible_ = profile_.boardRules;
}

void CellEncoder::Forget() {
  screenKnown_ = false;
  if (!profile_.boardRules) cursorKnown_ = false;
  ForgetCursorAndColours();
}

void CellEncoder::ForgetCursorAndColours() {
  positionKnown_ = false;
  coloursKnown_ = false;
}

bool CellEncoder::LooksSame(const Cell& a, const Cell& b) const {
  if (profile_.boardRules) return a == b;
  // A blank shows only its background: its foreground needs no setting and no redrawing.
  if (a.character != b.character || a.background != b.background) return false;
  return a.character == U' ' || a.foreground == b.foreground;
}

void CellEncoder::MoveTo(int column, int row, const CellGrid& next, std::string& out) {
  if (positionKnown_ && row_ == row && column_ == column) return;
  if (profile_.boardRules) {
    out += "\x1b[";
    AppendNumber(out, row + 1);
    if (column > 0) {
      out += ';';
      AppendNumber(out, column + 1);
    }
    out += 'H';
  } else if (positionKnown_ && row_ == row && column > column_) {
    // Forward on the same row: over the cells between, or by writing them again when that is
    // shorter (they must need no colour change and be written in the same colours).
    const int gap = column - column_;
    const std::size_t jump = gap == 1 ? 3 : 3 + DigitCount(gap);
    std::size_t rewrite = 0;
    for (int c = column_; c < column && rewrite <= jump; ++c) {
      const Cell& cell = next.At(c, row);
      if (cell.character == kImageCell || !coloursKnown_ ||
          cell.background != colours_.background ||
          (cell.character != U' ' && cell.foreground != colours_.foreground)) {
        rewrite = jump + 1;
        break;
      }
      rewrite += LengthInCodeset(cell.character, profile_.codeset);
    }
    if (rewrite < jump) {
      for (int c = column_; c < column; ++c)
        AppendCellCharacter(out, next.At(c, row).character, profile_);
      for (int c = column_; c < column; ++c) shown_.At(c, row) = next.At(c, row);
    } else {
      out += "\x1b[";
      if (gap > 1) AppendNumber(out, gap);
      out += 'C';
    }
  } else if (positionKnown_ && row_ == row && column == 0) {
    out += '\r';
  } else {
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

void CellEncoder::SetColours(const Cell& cell, std::string& out) {
  if (profile_.boardRules) {
    if (coloursKnown_ && colours_.foreground == cell.foreground &&
        colours_.background == cell.background && colours_.blink == cell.blink)
      return;
    out +=
        FullSgr(static_cast<int>(cell.foreground), static_cast<int>(cell.background), cell.blink);
    coloursKnown_ = true;
    colours_ = cell;
    return;
  }
  const bool foreground =
      !coloursKnown_ || (cell.character != U' ' && cell.foreground != colours_.foreground);
  const bool background = !coloursKnown_ || cell.background != colours_.background;
  if (!foreground && !background) return;
  out += "\x1b[";
  if (foreground) AppendForegroundParameters(out, cell.foreground, profile_.depth);
  if (foreground && background) out += ';';
  if (background) AppendBackgroundParameters(out, cell.background, profile_.depth);
  out += 'm';
  coloursKnown_ = true;
  if (foreground) colours_.foreground = cell.foreground;
  colours_.background = cell.background;
}

void CellEncoder::Encode(const CellGrid& next, CursorPlacement cursor, bool synchronized,
                         std::string& out) {
  const std::size_t start = out.size();
  const bool full =
      !screenKnown_ || shown_.columns() != next.columns() || shown_.rows() != next.rows();
  if (full) {
    screenKnown_ = true;
    if (profile_.boardRules) {
      out += "\x1b[0m\x1b[2J";
      shown_ = CellGrid(next.columns(), next.rows(), kClearedCell);
      coloursKnown_ = true;
      colours_ = kClearedCell;
      positionKnown_ = false;
    } else {
      shown_ = CellGrid(next.columns(), next.rows(), Cell{kImageCell, 0, 0});
      // Whatever attributes the terminal had before go, so that only colours are left to set.
      out += "\x1b[0m";
      coloursKnown_ = false;
    }
  }
  // A cleared screen is compared with; a local terminal's screen is unknown, so written whole.
  const bool compare = !full || profile_.boardRules;
  bool hidden = false;
  for (int row = 0; row < next.rows(); ++row) {
    for (int column = 0; column < next.columns(); ++column) {
      const Cell& cell = next.At(column, row);
      if (cell.character == kImageCell) {
        shown_.At(column, row) = cell;
        continue;
      }
      if (compare && LooksSame(shown_.At(column, row), cell)) continue;
      if (profile_.sparesLastCell && row == next.rows() - 1 && column == next.columns() - 1)
        continue;
      if (profile_.boardRules && cursorVisible_ && !hidden) {
        out += kHideCursor;
        hidden = true;
      }
      MoveTo(column, row, next, out);
      SetColours(cell, out);
      AppendCellCharacter(out, cell.character, profile_);
      shown_.At(column, row) = cell;
      // Past the last column the terminal waits to wrap; only a fresh move places it again.
      if (++column_ == next.columns()) positionKnown_ = false;
    }
  }
  PlaceCursor(cursor, next, out.size() != start, synchronized, start, hidden, out);
}

void CellEncoder::PlaceCursor(CursorPlacement cursor, const CellGrid& next, bool cellsChanged,
                              bool synchronized, std::size_t start, bool hidden, std::string& out) {
  const bool onScreen = cursor.visible && cursor.column >= 0 && cursor.column < next.columns() &&
                        cursor.row >= 0 && cursor.row < next.rows();
  if (onScreen) MoveTo(cursor.column, cursor.row, next, out);
  if (profile_.boardRules) {
    // The cursor was taken off before the first changed cell, if it was on.
    if (onScreen && (!cursorVisible_ || hidden)) out += kShowCursor;
    if (!onScreen && cursorVisible_ && !hidden) out += kHideCursor;
    cursorVisible_ = onScreen;
    return;
  }
  if (!cursorKnown_ || onScreen != cursorVisible_) {
    out += onScreen ? kShowCursor : kHideCursor;
    cursorKnown_ = true;
    cursorVisible_ = onScreen;
  } else if (cellsChanged && onScreen && !synchronized) {
    // Without synchronized output the cursor would be seen hopping over the changed cells.
    out.insert(start, kHideCursor);
    out += kShowCursor;
  }
}

}  // namespace zdn

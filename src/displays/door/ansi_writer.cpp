// SPDX-License-Identifier: MIT
#include "displays/door/ansi_writer.h"

#include <array>

#include "machine/cp437.h"

namespace zdn {
namespace {

// The VGA's colour numbers (blue is 1) as ANSI's (red is 1).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Code page 437 pictures whose bytes are controls on every terminal, and what is sent instead:
// a picture that looks near enough. 00h and FFh are blanks on the VGA anyway.
struct Substitute {
  std::uint8_t byte;
  std::uint8_t sent;
};
constexpr std::array kSubstitutes = {
    Substitute{0x00, ' '},  Substitute{0x07, 0xF9}, Substitute{0x08, 0xDB}, Substitute{0x09, 'o'},
    Substitute{0x0A, 0xDB}, Substitute{0x0D, 0x0E}, Substitute{0x1B, '<'},  Substitute{0xFF, ' '},
};

}  // namespace

int AnsiColourNumber(int colour) {
  return kAnsiColour[static_cast<std::size_t>(colour & 7)] + (colour & 8);
}

std::string FullSgr(const DoorCell& cell) {
  std::string sgr = "\x1b[0";
  if (cell.foreground >= 8) sgr += ";1";
  if (cell.blink) sgr += ";5";
  sgr += ";3" + std::to_string(AnsiColourNumber(cell.foreground & 7));
  sgr += ";4" + std::to_string(AnsiColourNumber(cell.background & 7));
  return sgr + "m";
}

void AnsiWriter::AppendCharacter(std::uint8_t character, std::string& out) const {
  if (utf8_) {
    AppendUtf8(out, character == 0 ? U' ' : Cp437ToUnicode(character));
    return;
  }
  for (const Substitute& substitute : kSubstitutes)
    if (substitute.byte == character) {
      out += static_cast<char>(substitute.sent);
      return;
    }
  out += static_cast<char>(character);
}

void AnsiWriter::MoveTo(int column, int screenRow, std::string& out) {
  if (positionKnown_ && column_ == column && screenRow_ == screenRow) return;
  out += "\x1b[";
  out += std::to_string(screenRow + 1);
  if (column > 0) {
    out += ';';
    out += std::to_string(column + 1);
  }
  out += 'H';
  positionKnown_ = true;
  column_ = column;
  screenRow_ = screenRow;
}

void AnsiWriter::SetColours(const DoorCell& cell, std::string& out) {
  // The colours are known from the first frame on: it starts by clearing the screen in the
  // standard ones.
  if (colours_.foreground == cell.foreground && colours_.background == cell.background &&
      colours_.blink == cell.blink)
    return;
  out += FullSgr(cell);
  colours_ = cell;
}

void AnsiWriter::Encode(const DoorPage& next, int top, int rows, DoorCursor cursor,
                        std::string& out) {
  if (!known_ || top != shownTop_ || rows != shownRows_) {
    // A cleared screen is blank in the terminal's standard colours, light gray on black.
    out += "\x1b[0m\x1b[2J";
    shown_.fill(DoorCell{});
    known_ = true;
    shownTop_ = top;
    shownRows_ = rows;
    positionKnown_ = false;
    colours_ = DoorCell{};
  }
  bool hidden = false;
  for (int screenRow = 0; screenRow < rows; ++screenRow) {
    const int row = top + screenRow;
    if (row < 0 || row >= kTextRows) continue;
    for (int column = 0; column < kTextColumns; ++column) {
      const DoorCell& cell = CellAt(next, column, row);
      DoorCell& shown = CellAt(shown_, column, row);
      if (cell == shown) continue;
      if (sparesLastCell_ && screenRow == rows - 1 && column == kTextColumns - 1) continue;
      if (cursorVisible_ && !hidden) {
        out += "\x1b[?25l";
        hidden = true;
      }
      MoveTo(column, screenRow, out);
      SetColours(cell, out);
      AppendCharacter(cell.character, out);
      shown = cell;
      // The last column leaves the cursor where the terminal's wrapping puts it.
      if (++column_ >= kTextColumns) positionKnown_ = false;
    }
  }
  const bool inView = cursor.visible && cursor.row >= top && cursor.row < top + rows;
  if (inView) {
    MoveTo(cursor.column, cursor.row - top, out);  // nothing when the cursor is there already
    if (!cursorVisible_ || hidden) out += "\x1b[?25h";
    cursorVisible_ = true;
  } else if (cursorVisible_) {
    if (!hidden) out += "\x1b[?25l";
    cursorVisible_ = false;
  }
}

}  // namespace zdn

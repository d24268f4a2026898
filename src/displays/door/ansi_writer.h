// SPDX-License-Identifier: MIT
// Brings an ANSI-BBS terminal from the page it shows to the next: only the cells that changed,
// the full SGR at each change of colours, the cursor placed by addressing alone (boards turn a
// line feed into CR LF), and never the bytes 00h or FFh (a board may not double FFh, which
// then eats the byte after it). The terminal may show fewer rows than the page: a view of
// `rows` rows from `top`.
#pragma once

#include <string>

#include "displays/door/door_page.h"

namespace zdn {

struct DoorCursor {
  bool visible = false;
  int column = 0;
  int row = 0;  // on the page, 0-based
};

class AnsiWriter {
 public:
  explicit AnsiWriter(bool utf8 = false) : utf8_(utf8) {}
  void SetUtf8(bool utf8) { utf8_ = utf8; }
  // A terminal that may scroll when the last cell of its screen is written (one that ignores
  // turning autowrap off) never gets that cell.
  void SetSparesLastCell(bool spare) { sparesLastCell_ = spare; }

  // Nothing is known of the terminal's screen: the next frame clears it and draws in full.
  void Forget() { known_ = false; }

  // Appends what shows `next` in the view and the cursor; nothing when all is as shown.
  void Encode(const DoorPage& next, int top, int rows, DoorCursor cursor, std::string& out);

  // The byte (or UTF-8 text) a terminal is sent for a code page 437 character.
  void AppendCharacter(std::uint8_t character, std::string& out) const;

 private:
  void MoveTo(int column, int screenRow, std::string& out);
  void SetColours(const DoorCell& cell, std::string& out);

  bool utf8_;
  bool sparesLastCell_ = false;
  bool known_ = false;
  DoorPage shown_{};
  int shownTop_ = 0, shownRows_ = 0;
  bool positionKnown_ = false;
  int column_ = 0, screenRow_ = 0;
  DoorCell colours_{};
  bool cursorVisible_ = false;
};

// The ANSI colour number (red is 1) of a VGA colour number (blue is 1), 0-15: the bright
// colours are the dark ones plus 8 in both.
int AnsiColourNumber(int colour);

// "\x1b[0;1;5;31;44m": every attribute of the cell at once, from SGR 0.
std::string FullSgr(const DoorCell& cell);

}  // namespace zdn

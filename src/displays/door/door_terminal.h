// SPDX-License-Identifier: MIT
// What the door learns of the caller's terminal at the start, from its answers to the door's
// questions, the telnet options and the pty: its rows, its character set, and whether it is a
// CTerm that can change its palette.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zdn {

// Asked first: the device attributes, then where a UTF-8 zero-width no-break space leaves the
// cursor (a code page 437 terminal draws it as three characters, a UTF-8 one as none).
inline constexpr std::string_view kFirstQuestions = "\x1b[c\x1b[1;1H\xEF\xBB\xBF\x1b[6n";
// Then the size: the cursor as far down and right as it goes.
inline constexpr std::string_view kSizeQuestion = "\x1b[255;255H\x1b[6n";
// A CTerm is asked for its features, and its status line is hidden, before the size.
inline constexpr std::string_view kCtermQuestions = "\x1b[0$~\x1b[<c";

struct DoorTerminal {
  bool answeredAttributes = false;    // it answered the device attributes question at all
  bool cterm = false;                 // answered CSI = 67;84;101;114;109 ... c
  bool paletteChanges = false;        // a CTerm that lists feature 3
  bool sixel = false;                 // a CTerm that lists feature 4 (pixel graphics)
  std::optional<int> encodingColumn;  // where the no-break space left the cursor
  std::optional<int> sizeRows;        // the last row the cursor reached, asked for the size
  std::optional<int> sizeColumns;     // and the last column
  std::string terminalType;           // the telnet TTYPE, or $TERM on stdio

  // Takes in a device attributes answer (what is between CSI and c).
  void TakeAttributes(std::string_view answer);
  bool Utf8() const;
  // Rows the door draws in: 25 when the terminal has them, else what it has (24 on a
  // SyncTERM with its status line).
  int ViewRows(std::optional<int> ptyRows, std::optional<int> nawsRows,
               std::optional<int> dropFileRows) const;
  // Whether the title goes as sixels: a CTerm that draws them, in its 80 x 25 mode, whose
  // cells are 8 x 16 dots (the only mode whose dots the door knows).
  bool SixelTitle(int rows) const;
  // For the log: "cterm, 25 rows, code page 437, text fades as palette changes, title in
  // sixels redrawn as it fades".
  std::string Describe(int rows) const;
};

}  // namespace zdn

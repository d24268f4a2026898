// SPDX-License-Identifier: MIT
// What the door learns of the caller's terminal at the start: what it is (the shared probe's
// FarEnd), and from its cursor reports, the telnet options and the pty its rows and its
// character set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "displays/ansi/far_end_probe.h"

namespace zdn {

struct DoorTerminal : FarEnd {
  std::optional<int> encodingColumn;  // where the no-break space left the cursor
  std::optional<int> sizeRows;        // the last row the cursor reached, asked for the size
  std::optional<int> sizeColumns;     // and the last column
  std::string terminalType;           // the telnet TTYPE, or $TERM on stdio

  bool Utf8() const;
  // The caller's screen, from the first that tells of it: the answer to the size question, the
  // telnet window size, the pty, the drop file. Its rows (24 on a SyncTERM with its status
  // line, 50 in its 80 x 50 mode), 24 when nothing tells; its columns, never fewer than the
  // page's 80.
  int ViewRows(std::optional<int> ptyRows, std::optional<int> nawsRows,
               std::optional<int> dropFileRows) const;
  int ViewColumns(std::optional<int> ptyColumns, std::optional<int> nawsColumns) const;
  // Whether the title goes as sixels: a CTerm that draws them, in its 80 x 25 mode, whose
  // cells are 8 x 16 dots (the only mode whose dots the door knows).
  bool SixelTitle(int rows) const;
  // For the log: "cterm, 25 rows, code page 437, text fades as palette changes, title in
  // sixels redrawn as it fades".
  std::string Describe(int rows) const;
};

}  // namespace zdn

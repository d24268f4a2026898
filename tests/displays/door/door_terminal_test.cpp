// SPDX-License-Identifier: MIT
// The caller's screen size, as the door takes it from the first source that tells of it.
#include "displays/door/door_terminal.h"

#include <gtest/gtest.h>

namespace zdn {
namespace {

// Runs a table of screen-size sources through DoorTerminal: the cursor answer goes in as fields,
// the other sources as arguments, and the resulting columns and rows are checked separately.
TEST(DoorTerminalTest, TheScreenSizeComesFromTheFirstSourceThatTellsIt) {
  struct Case {
    const char* name;
    std::optional<int> answerColumn, answerRow;  // where the size question's cursor stopped
    std::optional<int> nawsColumns, nawsRows, ptyColumns, ptyRows, dropFileRows;
    int columns, rows;
  };
  // Values go by position, and {} is a source that told nothing, not a size of 0. An answer of 255
  // x 255 only repeats the position asked for, so the window size's 100 x 40 counts instead.
  const Case cases[] = {
      {"nothing tells", {}, {}, {}, {}, {}, {}, {}, 80, 24},
      {"SyncTERM with its status line", 80, 24, {}, {}, {}, {}, {}, 80, 24},
      {"SyncTERM's 132 x 37 mode", 132, 37, 80, 25, {}, {}, {}, 132, 37},
      {"the answer before the window size", 80, 50, 132, 60, {}, {}, {}, 80, 50},
      {"the window size", {}, {}, 132, 37, 80, 25, 25, 132, 37},
      {"the pty", {}, {}, {}, {}, 100, 30, 25, 100, 30},
      {"a cursor that never stopped", 255, 255, 100, 40, {}, {}, {}, 100, 40},
      {"fewer columns than the page", 40, 25, {}, {}, {}, {}, {}, 80, 25},
      {"a drop file's rows are at most the page's", {}, {}, {}, {}, {}, {}, 50, 80, 25},
      {"a drop file's fewer rows", {}, {}, {}, {}, {}, {}, 23, 80, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh terminal for each case, so no answer carries over.
    DoorTerminal terminal;
    terminal.sizeColumns = c.answerColumn;
    terminal.sizeRows = c.answerRow;
    // The pty is passed first, yet the window size wins: 132 over 80. Swapped arguments would
    // still compile.
    EXPECT_EQ(terminal.ViewColumns(c.ptyColumns, c.nawsColumns), c.columns);
    // A drop file tells rows only; columns then fall back to 80.
    EXPECT_EQ(terminal.ViewRows(c.ptyRows, c.nawsRows, c.dropFileRows), c.rows);
  }
}

}  // namespace
}  // namespace zdn

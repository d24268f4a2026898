// SPDX-License-Identifier: MIT
#include "displays/door/ansi_writer.h"

#include <gtest/gtest.h>

#include "displays/door/application_folder.h"

namespace zdn {
namespace {

// Fills the page with all 256 character codes in turn, control codes included, in changing
// colours. Cell 300 gets character 44, foreground 12, background 2 and blink, since 300 is a
// multiple of 3.
DoorPage EveryCharacter() {
  DoorPage page{};
  for (std::size_t cell = 0; cell < page.size(); ++cell)
    page[cell] = {static_cast<std::uint8_t>(cell % 256), static_cast<std::uint8_t>(cell % 16),
                  static_cast<std::uint8_t>(cell / 16 % 8), cell % 3 == 0};
  return page;
}

TEST(AnsiWriterTest, NeverSendsNulFfhOrALineFeed) {
  AnsiWriter writer;
  std::string out;
  writer.Encode(EveryCharacter(), 0, 25, {true, 79, 24}, out);
  EXPECT_EQ(out.find('\0'), std::string::npos);
  EXPECT_EQ(out.find('\xff'), std::string::npos);
  EXPECT_EQ(out.find('\n'), std::string::npos);
}

// The writer remembers what it last sent: the first call clears the screen, and an unchanged page
// then sends nothing. Column 9, row 4 becomes "5;10" because the terminal counts from 1. Colour 14
// is bright plus 6, which ANSI numbers 33, and background 1 becomes 44. After the "C" the cursor
// already stands at column 12, so no move is sent.
TEST(AnsiWriterTest, SendsOnlyTheCellsThatChangedWithTheirFullColours) {
  AnsiWriter writer;
  DoorPage page{};
  std::string out;
  writer.Encode(page, 0, 25, {true, 0, 0}, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[2J\x1b[1H\x1b[?25h");
  out.clear();
  writer.Encode(page, 0, 25, {true, 0, 0}, out);
  EXPECT_EQ(out, "");
  CellAt(page, 9, 4) = {'A', 14, 1, true};
  CellAt(page, 10, 4) = {'B', 14, 1, true};
  CellAt(page, 11, 4) = {'C', 7, 0, false};
  writer.Encode(page, 0, 25, {true, 12, 4}, out);
  EXPECT_EQ(out, "\x1b[?25l\x1b[5;10H\x1b[0;1;5;33;44mAB\x1b[0;37;40mC\x1b[?25h");
}

// The view starts at page row 1, so page row 24 lands on terminal row 24. The cursor is given in
// page rows too.
TEST(AnsiWriterTest, AShorterViewShowsTheRowsFromItsTop) {
  AnsiWriter writer;
  DoorPage page{};
  CellAt(page, 0, 24) = {'Z', 7, 0, false};
  std::string out;
  writer.Encode(page, 1, 24, {true, 1, 24}, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[2J\x1b[24HZ\x1b[?25h");
}

// A character in the bottom right corner can scroll a terminal. With the setting on only the "X"
// there is left out; its neighbour still goes.
TEST(AnsiWriterTest, ATerminalThatMayScrollNeverGetsItsLastCell) {
  DoorPage page{};
  CellAt(page, 79, 24) = {'X', 7, 0, false};
  CellAt(page, 78, 24) = {'W', 7, 0, false};
  for (bool spare : {false, true}) {
    AnsiWriter writer;
    writer.SetSparesLastCell(spare);
    std::string out;
    writer.Encode(page, 0, 25, {false, 0, 0}, out);
    EXPECT_EQ(out, spare ? "\x1b[0m\x1b[2J\x1b[25;79HW" : "\x1b[0m\x1b[2J\x1b[25;79HWX");
  }
}

TEST(AnsiWriterTest, Utf8TerminalsGetThePictures) {
  AnsiWriter writer(true);
  std::string out;
  writer.AppendCharacter(0x01, out);
  writer.AppendCharacter(0xDB, out);
  writer.AppendCharacter(0x00, out);
  EXPECT_EQ(out, "\xe2\x98\xba\xe2\x96\x88 ");
}

// Replaces byte by byte, so an accented letter in UTF-8 becomes two underscores. An empty alias
// gets a fixed name, and a long one is cut to 32 characters.
TEST(ApplicationFolderTest, TheAliasCannotLeadTheFolderAnywhere) {
  EXPECT_EQ(SafeAlias("../../etc/passwd"), "______etc_passwd");
  EXPECT_EQ(SafeAlias("Joe Caller-2_x"), "Joe_Caller-2_x");
  EXPECT_EQ(SafeAlias(""), "caller");
  EXPECT_EQ(SafeAlias(std::string(100, 'a')).size(), 32u);
  EXPECT_EQ(SafeAlias("\xc3\xa9t\xc3\xa9"), "__t__");
}

}  // namespace
}  // namespace zdn

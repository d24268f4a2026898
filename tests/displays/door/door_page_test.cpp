// SPDX-License-Identifier: MIT
// What a caller's terminal is sent for the page: the page as cells, the view of it, and the
// board's rules of the shared encoder.
#include "displays/door/door_page.h"

#include <gtest/gtest.h>

#include "displays/door/application_folder.h"

namespace zdn {
namespace {

// The frame for rows `top` to `top + rows - 1` of `page`, as the door sends it.
void Encode(CellEncoder& encoder, const DoorPage& page, int top, int rows, CursorPlacement cursor,
            std::string& out) {
  CellGrid view;
  PageView(page, top, rows, view);
  cursor.row -= top;
  encoder.Encode(view, cursor, false, out);
}

DoorPage EveryCharacter() {
  DoorPage page{};
  for (std::size_t cell = 0; cell < page.size(); ++cell)
    page[cell] = {static_cast<std::uint8_t>(cell % 256), static_cast<std::uint8_t>(cell % 16),
                  static_cast<std::uint8_t>(cell / 16 % 8), cell % 3 == 0};
  return page;
}

TEST(CallerEncodingTest, NeverSendsNulFfhOrALineFeed) {
  CellEncoder writer(CallerEncoding(false));
  std::string out;
  Encode(writer, EveryCharacter(), 0, 25, {true, 79, 24}, out);
  EXPECT_EQ(out.find('\0'), std::string::npos);
  EXPECT_EQ(out.find('\xff'), std::string::npos);
  EXPECT_EQ(out.find('\n'), std::string::npos);
}

TEST(CallerEncodingTest, SendsOnlyTheCellsThatChangedWithTheirFullColours) {
  CellEncoder writer(CallerEncoding(false));
  DoorPage page{};
  std::string out;
  // The terminal's cursor is on from the start.
  Encode(writer, page, 0, 25, {true, 0, 0}, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[2J\x1b[1H");
  out.clear();
  Encode(writer, page, 0, 25, {true, 0, 0}, out);
  EXPECT_EQ(out, "");
  CellAt(page, 9, 4) = {'A', 14, 1, true};
  CellAt(page, 10, 4) = {'B', 14, 1, true};
  CellAt(page, 11, 4) = {'C', 7, 0, false};
  Encode(writer, page, 0, 25, {true, 12, 4}, out);
  EXPECT_EQ(out, "\x1b[?25l\x1b[5;10H\x1b[0;1;5;33;44mAB\x1b[0;37;40mC\x1b[?25h");
}

TEST(CallerEncodingTest, AShorterViewShowsTheRowsFromItsTop) {
  CellEncoder writer(CallerEncoding(false));
  DoorPage page{};
  CellAt(page, 0, 24) = {'Z', 7, 0, false};
  std::string out;
  Encode(writer, page, 1, 24, {true, 1, 24}, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[2J\x1b[?25l\x1b[24HZ\x1b[?25h");
}

TEST(CallerEncodingTest, ATerminalThatMayScrollNeverGetsItsLastCell) {
  DoorPage page{};
  CellAt(page, 79, 24) = {'X', 7, 0, false};
  CellAt(page, 78, 24) = {'W', 7, 0, false};
  for (bool spare : {false, true}) {
    CellEncoder writer(CallerEncoding(false));
    writer.Profile().sparesLastCell = spare;
    std::string out;
    Encode(writer, page, 0, 25, {false, 0, 0}, out);
    EXPECT_EQ(out, spare ? "\x1b[0m\x1b[2J\x1b[?25l\x1b[25;79HW"
                         : "\x1b[0m\x1b[2J\x1b[?25l\x1b[25;79HWX");
  }
}

TEST(CallerEncodingTest, Utf8TerminalsGetThePictures) {
  std::string out;
  for (std::uint8_t byte : {0x01, 0xDB, 0x00})
    AppendCellCharacter(out, PageCharacter(byte), CallerEncoding(true));
  EXPECT_EQ(out, "\xe2\x98\xba\xe2\x96\x88 ");
  // Code page 437 terminals get the bytes, with a picture for those that would act.
  out.clear();
  for (std::uint8_t byte : {0x01, 0x07, 0x0A, 0x0D, 0x1B, 0x7F, 0xDB, 0xFF})
    AppendCellCharacter(out, PageCharacter(byte), CallerEncoding(false));
  EXPECT_EQ(out, "\x01\xf9\xdb\x0e<\x7f\xdb ");
}

TEST(ApplicationFolderTest, TheAliasCannotLeadTheFolderAnywhere) {
  EXPECT_EQ(SafeAlias("../../etc/passwd"), "______etc_passwd");
  EXPECT_EQ(SafeAlias("Joe Caller-2_x"), "Joe_Caller-2_x");
  EXPECT_EQ(SafeAlias(""), "caller");
  EXPECT_EQ(SafeAlias(std::string(100, 'a')).size(), 32u);
  EXPECT_EQ(SafeAlias("\xc3\xa9t\xc3\xa9"), "__t__");
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
// What a caller's terminal is sent for the page: the page as cells, the view of it, and the
// board's rules of the shared encoder.
#include "displays/door/door_page.h"

#include <gtest/gtest.h>

#include "displays/door/application_folder.h"
#include "machine/dos/cp437.h"

namespace zdn {
namespace {

class CallerEncodingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.dac = StandardTextPalette();
    BlankPage(machine_.textPage, kStandardAttribute);
  }
  void Put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    const std::size_t at = CellOffset(column, row);
    machine_.textPage[at] = character;
    machine_.textPage[at + 1] = attribute;
  }
  // The frame for the page's rows `top` to `top + rows - 1` on a screen of `rows` rows, as the
  // door sends it.
  void Encode(CellEncoder& encoder, int top, int rows, CursorPlacement cursor, std::string& out) {
    CellGrid screen(kTextColumns, rows, kClearedCell);
    const CellArea area = PageArea(kTextColumns, rows, top);
    DrawPage(machine_, CallerPageColours(machine_.dac, false), true, area, screen);
    cursor.row += area.top;
    encoder.Encode(screen, cursor, false, out);
  }
  Machine machine_;
};

TEST_F(CallerEncodingTest, NeverSendsNulFfhOrALineFeed) {
  for (int cell = 0; cell < kTextColumns * kTextRows; ++cell)
    Put(cell % kTextColumns, cell / kTextColumns, static_cast<std::uint8_t>(cell % 256),
        static_cast<std::uint8_t>(cell % 16 | (cell / 16 % 8) << 4 | (cell % 3 == 0 ? 0x80 : 0)));
  CellEncoder writer(CallerEncoding(false));
  std::string out;
  Encode(writer, 0, 25, {true, 79, 24}, out);
  EXPECT_EQ(out.find('\0'), std::string::npos);
  EXPECT_EQ(out.find('\xff'), std::string::npos);
  EXPECT_EQ(out.find('\n'), std::string::npos);
}

TEST_F(CallerEncodingTest, SendsOnlyTheCellsThatChangedWithTheirFullColours) {
  CellEncoder writer(CallerEncoding(false));
  std::string out;
  // The terminal's cursor is on from the start.
  Encode(writer, 0, 25, {true, 0, 0}, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[2J\x1b[1H");
  out.clear();
  Encode(writer, 0, 25, {true, 0, 0}, out);
  EXPECT_EQ(out, "");
  Put(9, 4, 'A', 0x9E);  // blinking yellow on blue
  Put(10, 4, 'B', 0x9E);
  Put(11, 4, 'C', 0x07);
  Encode(writer, 0, 25, {true, 12, 4}, out);
  EXPECT_EQ(out, "\x1b[?25l\x1b[5;10H\x1b[0;1;5;33;44mAB\x1b[0;37;40mC\x1b[?25h");
}

TEST_F(CallerEncodingTest, AShorterViewShowsTheRowsFromItsTop) {
  CellEncoder writer(CallerEncoding(false));
  Put(0, 24, 'Z', 0x07);
  std::string out;
  Encode(writer, 1, 24, {true, 1, 24}, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[2J\x1b[?25l\x1b[24HZ\x1b[?25h");
}

TEST_F(CallerEncodingTest, ATerminalThatMayScrollNeverGetsItsLastCell) {
  Put(79, 24, 'X', 0x07);
  Put(78, 24, 'W', 0x07);
  for (bool spare : {false, true}) {
    CellEncoder writer(CallerEncoding(false));
    writer.Profile().sparesLastCell = spare;
    std::string out;
    Encode(writer, 0, 25, {false, 0, 0}, out);
    EXPECT_EQ(out, spare ? "\x1b[0m\x1b[2J\x1b[?25l\x1b[25;79HW"
                         : "\x1b[0m\x1b[2J\x1b[?25l\x1b[25;79HWX");
  }
}

TEST_F(CallerEncodingTest, Utf8TerminalsGetThePictures) {
  std::string out;
  for (std::uint8_t byte : {0x01, 0xDB, 0x00})
    AppendCellCharacter(out, Cp437ToUnicode(byte), CallerEncoding(true));
  EXPECT_EQ(out, "\xe2\x98\xba\xe2\x96\x88 ");
  // Code page 437 terminals get the bytes, with a picture for those that would act.
  out.clear();
  for (std::uint8_t byte : {0x01, 0x07, 0x0A, 0x0D, 0x1B, 0x7F, 0xDB, 0xFF})
    AppendCellCharacter(out, Cp437ToUnicode(byte), CallerEncoding(false));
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

// SPDX-License-Identifier: MIT
#include "machine/dos/console.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/hardware/machine.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

using testing::AttributeAt;
using testing::CharAt;
using testing::RowText;

// Checks how console output lands on the emulated text page: where characters and attributes go,
// when the page wraps or scrolls, and what a mode change restores. The tests set cursor and
// colours, write, and read the page back. MoveCursor and the reading helpers take the column first
// and count from 1, while SetBiosCursorPosition takes the row first and counts from 0.
class ConsoleTest : public testing::PlatformTest {};

TEST_F(ConsoleTest, WritesInTheCurrentAttributeAndAdvances) {
  SetForeground(14);
  SetBackground(1);
  MoveCursor(10, 3);
  WriteText("Hi");
  EXPECT_EQ(RowText(3, 10, 11), "Hi");
  // The background is the high digit and the foreground the low one: 1 and 14 give 0x1E.
  EXPECT_EQ(AttributeAt(10, 3), 0x1E);
  EXPECT_EQ(CursorColumn(), 12);
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(ConsoleTest, ColoursChangeOnlyTheirOwnBits) {
  SetForeground(15);
  SetBackground(0);
  EXPECT_EQ(CurrentAttribute(), 0x0F);
  SetBackground(12);  // only 0..7 fit the background
  // 12 is cut to its low three bits, 4, and the foreground 15 stays.
  EXPECT_EQ(CurrentAttribute(), 0x4F);
  SetForeground(8);
  EXPECT_EQ(CurrentAttribute(), 0x48);
}

TEST_F(ConsoleTest, WrapsAfterColumn80AndScrollsPastRow25) {
  MoveCursor(79, 24);
  WriteText("abc");
  EXPECT_EQ(RowText(24, 79, 80), "ab");
  EXPECT_EQ(CharAt(1, 25), 'c');
  MoveCursor(1, 1);
  WriteText("top");
  MoveCursor(80, 25);
  WriteText("Z");  // the last cell of the page: the page scrolls at once
  EXPECT_EQ(CharAt(80, 24), 'Z');
  EXPECT_EQ(RowText(25), std::string(80, ' '));
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(RowText(1, 1, 3), "   ");  // "top" went off the page
}

TEST_F(ConsoleTest, WriteLineEndsTheRowAndScrollsOnTheLastOne) {
  MoveCursor(5, 25);
  SetBackground(2);
  WriteLine("x");
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(CharAt(5, 24), 'x');
  EXPECT_EQ(AttributeAt(1, 25) >> 4, 2) << "the new row takes the current attribute";
}

// A position off the page is dropped whole, not clamped: column 81 leaves the row alone too.
TEST_F(ConsoleTest, OffPagePositionsAreIgnored) {
  MoveCursor(7, 8);
  MoveCursor(81, 1);
  MoveCursor(1, 26);
  MoveCursor(0, 5);
  EXPECT_EQ(CursorColumn(), 7);
  EXPECT_EQ(CursorRow(), 8);
}

TEST_F(ConsoleTest, TextModeBringsBackTheStartupAttributeAndColours) {
  SetForeground(15);
  SetBackground(4);
  ClearScreen();
  EXPECT_EQ(AttributeAt(40, 12), 0x4F);
  // Blacks out the palette, so that the comparison below can pass only if SetTextMode loads it
  // again.
  pc.dac.fill(0);
  SetTextMode();
  EXPECT_EQ(CurrentAttribute(), StartupAttribute());
  EXPECT_EQ(StartupAttribute(), 0x07);
  EXPECT_EQ(AttributeAt(40, 12), 0x07);
  EXPECT_EQ(pc.dac, StandardTextPalette());
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

TEST_F(ConsoleTest, TheBiosCursorMayLeaveThePageAndHide) {
  // Row 32 lies below the 25 rows of the page, which hides the cursor; row 16 is CursorRow 17.
  SetBiosCursorPosition(32, 0);
  EXPECT_FALSE(pc.CursorVisible());
  SetBiosCursorPosition(16, 0);
  EXPECT_TRUE(pc.CursorVisible());
  EXPECT_EQ(CursorRow(), 17);
}

TEST(StandardTextPaletteTest, MapsTheSixteenColoursToTheEgaLevels) {
  const Palette dac = StandardTextPalette();
  auto colour = [&dac](int text) {
    // A text colour reaches the DAC through a register table, so its number is not used as the
    // register directly. Each register holds three bytes, red, green and blue, with levels from 0
    // to 63.
    const int reg = kTextColourRegister[static_cast<std::size_t>(text)];
    return std::array<int, 3>{dac[3 * reg], dac[3 * reg + 1], dac[3 * reg + 2]};
  };
  EXPECT_EQ(colour(0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(colour(6), (std::array<int, 3>{42, 21, 0}));  // brown, not dark yellow
  EXPECT_EQ(colour(7), (std::array<int, 3>{42, 42, 42}));
  EXPECT_EQ(colour(8), (std::array<int, 3>{21, 21, 21}));
  EXPECT_EQ(colour(9), (std::array<int, 3>{21, 21, 63}));
  EXPECT_EQ(colour(15), (std::array<int, 3>{63, 63, 63}));
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
// The text page as terminal cells: pictures, colours through the live DAC, the blink.
#include <gtest/gtest.h>

#include "displays/terminal/terminal_layout.h"
#include "machine/hardware/colour.h"

namespace zdn {
namespace {

class TextPageCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.dac = StandardTextPalette();
    BlankPage(machine_.textPage, kStandardAttribute);
  }
  // A cell is two bytes, the character and then its attribute: foreground in the low four bits,
  // background in the next three, blink in the top one.
  void Put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    const std::size_t at = CellOffset(column, row);
    machine_.textPage[at] = character;
    machine_.textPage[at + 1] = attribute;
  }
  // The grid is larger than the page, which starts at column 2, row 1: page cell (79, 24) is read
  // back at (81, 25), and (0, 0) lies outside.
  CellGrid Draw(bool blinkShown) {
    CellGrid grid(kTextColumns + 4, kTextRows + 2);
    DrawPage(machine_, TerminalPageColours(machine_.dac, ColourDepth::TrueColour), blinkShown,
             {2, 1, kTextColumns, kTextRows}, grid);
    return grid;
  }
  // The expected colour goes through the palette passed in, so it also holds for a DAC that a test
  // has changed.
  static TerminalColour Colour(const Palette& dac, int colour) {
    return ToTerminalColour(TextColour(dac, colour), ColourDepth::TrueColour);
  }
  Machine machine_;
};

TEST_F(TextPageCellsTest, CharactersAndColours) {
  Put(0, 0, 0x01, 0x1E);  // smiley, yellow on blue
  Put(79, 24, 0xFF, 0x07);
  Put(1, 0, 0x00, 0x07);
  Put(2, 0, 0xDB, 0x06);  // full block in brown: colour 6 is DAC register 20
  const CellGrid grid = Draw(true);
  EXPECT_EQ(grid.At(2, 1), (Cell{U'\u263A', 0xFFFF55, 0x0000AA}));
  EXPECT_EQ(grid.At(81, 25).character, U' ') << "FFh is blank";
  EXPECT_EQ(grid.At(3, 1).character, U' ') << "00h is blank";
  EXPECT_EQ(grid.At(4, 1), (Cell{U'\u2588', 0xAA5500, 0}));
  EXPECT_EQ(grid.At(0, 0), Cell{}) << "outside the page nothing is drawn";
}

TEST_F(TextPageCellsTest, ColoursFollowTheLiveDac) {
  Put(0, 0, 'A', 0x4F);
  // Changed after the cell is written: the attribute 4Fh still means colours 15 on 4, but what
  // they look like must come from the DAC as it is when drawn.
  for (auto& component : machine_.dac) component = static_cast<std::uint8_t>(component / 2);
  const CellGrid grid = Draw(true);
  EXPECT_EQ(grid.At(2, 1).foreground, Colour(machine_.dac, 15));
  EXPECT_EQ(grid.At(2, 1).background, Colour(machine_.dac, 4));
  // Colour() reads the same DAC, so this makes sure that the halving really reached the drawn
  // white.
  EXPECT_NE(grid.At(2, 1).foreground, 0xFFFFFFu);
}

TEST_F(TextPageCellsTest, TheBlinkAttributeBlinksOverEightBackgrounds) {
  Put(0, 0, 'B', 0xCE);  // blinking yellow on red (the 12 of the background is 4 + blink)
  EXPECT_TRUE(PageHasBlink(machine_.textPage));
  const CellGrid shown = Draw(true), hidden = Draw(false);
  EXPECT_EQ(shown.At(2, 1), (Cell{U'B', 0xFFFF55, 0xAA0000}));
  // In the hidden phase the character gives way to a blank while the red background stays.
  EXPECT_EQ(hidden.At(2, 1).character, U' ');
  EXPECT_EQ(hidden.At(2, 1).background, 0xAA0000u);
  EXPECT_EQ(shown.At(3, 1), hidden.At(3, 1)) << "only the blinking cell changes";
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "machine/dos/console.h"
#include "program/textscreens/crunched_screen.h"
#include "program/textscreens/text_screens.h"
#include "stream_walk.h"
#include "support/platform_fixture.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

using testing::AttributeAt;
using testing::CharAt;
using testing::RowText;

constexpr std::uint8_t kUntouched = 0xEE;

TEST(MenuScreen, KeepsTheHundredRowCanvasForm) {
  const testing::StreamWalk walk = testing::WalkStream(MenuScreen);
  ASSERT_TRUE(walk.endsOnCodeBoundary);
  EXPECT_EQ(walk.Count(CrunchCode::NextLine), 100u);
  EXPECT_EQ(walk.Count(CrunchCode::BlinkToggle), 0u);
  EXPECT_EQ(walk.Count(CrunchCode::Nothing), 0u);
  const std::vector<std::uint8_t> opening(MenuScreen.begin(), MenuScreen.begin() + 3);
  EXPECT_EQ(opening, (std::vector<std::uint8_t>{15, 16, 24})) << "white, black, empty row 1";
  // Row 22 ends with its next-line code, and rows 23 to 100 are theirs alone: the stream ends
  // in 79 of them after the last cell of row 22.
  ASSERT_GE(walk.steps.size(), 80u);
  for (std::size_t i = walk.steps.size() - 79; i < walk.steps.size(); ++i)
    EXPECT_EQ(walk.steps[i].code, CrunchCode::NextLine);
  EXPECT_NE(walk.steps[walk.steps.size() - 80].code, CrunchCode::NextLine) << "row 22 is drawn";
}

TEST(MenuScreen, DecodesRowsTwoToEighteenAndTwentyToTwentyTwoOnly) {
  // The page is exactly one page long: with the sanitizer a cell written past it would show.
  std::vector<std::uint8_t> page(kTextPageBytes, kUntouched);
  DecodeCrunchedScreen(MenuScreen, page, static_cast<std::uint16_t>(MenuScreen.size()));
  const std::set<int> drawn = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                               12, 13, 14, 15, 16, 17, 18, 20, 21, 22};
  for (int row = 1; row <= 25; ++row) {
    const std::size_t first = static_cast<std::size_t>((row - 1) * 160);
    EXPECT_EQ(page[first] != kUntouched, drawn.contains(row)) << "row " << row;
  }
  // Row 22 ends at its last word: columns 38 to 80 keep what the page held.
  for (int column = 38; column <= 80; ++column)
    EXPECT_EQ(page[static_cast<std::size_t>(21 * 160 + 2 * (column - 1))], kUntouched)
        << "column " << column;
}

class DecodedMenu : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    SetTextMode();
    DecodeCrunchedScreen(MenuScreen, pc.textPage, static_cast<std::uint16_t>(MenuScreen.size()));
  }
};

TEST_F(DecodedMenu, EachItemBoxHasItsBlankCellAndItsWordAtColumn33) {
  const std::string_view words[] = {"ZaRDoNi", "ZaRDoNi", "Quit!"};
  for (int row = 20; row <= 22; ++row) {
    EXPECT_EQ(RowText(row, 29, 31), "[ ]");
    for (int column = 29; column <= 31; ++column) EXPECT_EQ(AttributeAt(column, row), 0x08);
    EXPECT_EQ(RowText(row, 33, 32 + static_cast<int>(words[row - 20].size())), words[row - 20]);
  }
}

// The menu's screen file in assets/ is what its drawing draws: a changed drawing that was not
// written out again, or a screen file edited by hand past its drawing, shows here. (The closing
// screen has no such file: the build draws it.)
TEST(ScreenFiles, AreReproducedByTheirTool) {
  const auto folder = testing::FreshFolder();
  const std::string command =
      std::string(DRAW_TEXT_SCREENS) + " menu " + (folder / "menu.bin").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(testing::ReadFileBytes(folder / "menu.bin"),
            testing::ReadFileBytes(std::filesystem::path(ZDN_SOURCE_DIR) / "assets" / "menu.bin"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zdn

/*
 * Tests the crunched menu screen both as a stream of codes and as the page that
 * DecodeCrunchedScreen makes of it. The first two tests work on the stream and on a page buffer of
 * their own; the DecodedMenu tests share a fixture that decodes into pc.textPage before each of
 * them, and then look at single cells, with rows and columns counted from 1. The last test uses no
 * page: it starts a separate program and works with files in a temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "machine/console.h"
#include "stream_walk.h"
#include "support/platform_fixture.h"
#include "support/run_zdnapp.h"
#include "textscreens/crunched_screen.h"
#include "textscreens/text_screens.h"

namespace zdn {
namespace {

using testing::AttributeAt;
using testing::CharAt;
using testing::RowText;

// A fill byte the screen does not draw as a character, so a character byte that still holds it was
// not written.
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
  // One code ends row 22 and 78 belong to rows 23 to 100, 79 together. The size check above keeps
  // the unsigned subtraction from wrapping round.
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
    // Byte offset of column 1, at 160 bytes a row. A drawn row writes this cell even if its text
    // starts further right, as row 18 does at column 31.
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
  // The base class goes first and the decoding last. Cells the stream passes over, such as those
  // of row 19, keep what the page held at that moment.
  void SetUp() override {
    PlatformTest::SetUp();
    SetTextMode();
    DecodeCrunchedScreen(MenuScreen, pc.textPage, static_cast<std::uint16_t>(MenuScreen.size()));
  }
  // A space in another colour or on a background does not count as blank, so both bytes are
  // tested.
  static bool Blank(int column, int row) {
    return CharAt(column, row) == ' ' && AttributeAt(column, row) == 0x07;
  }
};

struct ShadedLine {
  int row;
  int column;
  std::string_view text;
  // Each range starts right after the one before it, the first at `column`: in row 16, {28, 8},
  // {30, 7} means column 28 in dark grey and columns 29 and 30 in light grey.
  std::vector<std::pair<int, std::uint8_t>> lastColumnOfShade;  // (last column, colour)
};

const std::vector<ShadedLine> kShadedLines = {
    {16, 28, "Application Generator", {{28, 8}, {30, 7}, {45, 15}, {47, 7}, {48, 8}}},
    {18, 31, "I wanna be a ..", {{32, 8}, {34, 7}, {45, 15}}},
    {20, 29, "[ ] ZaRDoNi Writer!", {{33, 8}, {35, 7}, {47, 15}}},
    {21, 29, "[ ] ZaRDoNi Courier!", {{33, 8}, {35, 7}, {48, 15}}},
    {22, 29, "[ ] Quit!", {{33, 8}, {34, 7}, {37, 15}}},
};

TEST_F(DecodedMenu, TextsStandAtTheirColumnsShadedFromTheDark) {
  for (const ShadedLine& line : kShadedLines) {
    const int last = line.column + static_cast<int>(line.text.size()) - 1;
    EXPECT_EQ(RowText(line.row, line.column, last), line.text) << "row " << line.row;
    // Runs on through the ranges instead of starting again for each. Row 16 ends in column 48, so
    // it must stand at 49 afterwards, or the ranges do not fit the text.
    int column = line.column;
    for (const auto& [lastOfShade, colour] : line.lastColumnOfShade)
      for (; column <= lastOfShade; ++column)
        EXPECT_EQ(AttributeAt(column, line.row), colour)
            << "row " << line.row << " column " << column;
    EXPECT_EQ(column, last + 1);
  }
}

TEST_F(DecodedMenu, EachItemBoxHasItsBlankCellAndItsWordAtColumn33) {
  const std::string_view words[] = {"ZaRDoNi", "ZaRDoNi", "Quit!"};
  for (int row = 20; row <= 22; ++row) {
    EXPECT_EQ(RowText(row, 29, 31), "[ ]");
    for (int column = 29; column <= 31; ++column) EXPECT_EQ(AttributeAt(column, row), 0x08);
    EXPECT_EQ(RowText(row, 33, 32 + static_cast<int>(words[row - 20].size())), words[row - 20]);
  }
}

TEST_F(DecodedMenu, LogoUsesTheBlockCharactersAndColoursOfTheGroup) {
  // The sets say what may appear, not what must: an unused entry does not fail the test.
  const std::set<std::uint8_t> characters = {' ', 220, 223, 219, 221, 222,
                                             176, 177, 178, 249, 250, '.'};
  const std::set<int> foregrounds = {3, 11, 4, 12, 7, 8, 15};
  const std::set<int> backgrounds = {0, 3, 7};
  int cellsDrawn = 0;
  for (int row = 2; row <= 15; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (Blank(column, row)) continue;
      ++cellsDrawn;
      EXPECT_TRUE(characters.contains(CharAt(column, row))) << column << "," << row;
      EXPECT_TRUE(foregrounds.contains(AttributeAt(column, row) & 15)) << column << "," << row;
      EXPECT_TRUE(backgrounds.contains(AttributeAt(column, row) >> 4)) << column << "," << row;
    }
  // Without this a nearly empty logo would pass, since blank cells are skipped. The 14 rows hold
  // 1120 cells.
  EXPECT_GT(cellsDrawn, 500);
  for (int row = 2; row <= 15; ++row) EXPECT_EQ(CharAt(80, row), ' ') << "row " << row;
  // Below the letters the logo ends in columns 13 to 19 of row 16 and one dot in row 17.
  for (int column = 1; column <= 27; ++column)
    EXPECT_EQ(!Blank(column, 16), column >= 13 && column <= 19) << "row 16 column " << column;
  // The comparison works both ways: column 14 must be drawn and the other 79 must be blank.
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(!Blank(column, 17), column == 14) << "row 17 column " << column;
}

TEST_F(DecodedMenu, SignatureIsGreyBetweenTheNameAndTheEdge) {
  for (int column = 49; column <= 57; ++column) EXPECT_TRUE(Blank(column, 16)) << column;
  // Only the two ends must be drawn, because a light grey space between the words counts as blank.
  EXPECT_FALSE(Blank(58, 16));
  EXPECT_FALSE(Blank(78, 16));
  for (int column = 58; column <= 78; ++column) {
    const std::uint8_t attribute = AttributeAt(column, 16);
    EXPECT_TRUE(attribute == 0x07 || attribute == 0x08) << column;
  }
  EXPECT_TRUE(Blank(79, 16) && Blank(80, 16));
}

// The screen files in assets/ are what the drawing tool draws: a changed drawing that was not
// written out again, or a screen file edited by hand past its drawing, shows here.
TEST(ScreenFiles, AreReproducedByTheirTool) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("zdn-screens-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string command = std::string(DRAW_TEXT_SCREENS) + " " +
                              (folder / "menu.bin").string() + " " +
                              (folder / "closing.bin").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"menu.bin", "closing.bin"})
    EXPECT_EQ(testing::ReadFileBytes(folder / name),
              testing::ReadFileBytes(std::filesystem::path(ZDN_SOURCE_DIR) / "assets" / name))
        << name;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "machine/hardware/machine.h"
#include "program/textscreens/text_screens.h"

namespace zdn {
namespace {

// Reads the closing page straight from its cell bytes, without drawing it, and checks the text
// other code relies on. Char, Attr and Text take columns and rows counted from 1 and turn them
// into offsets into the page. The first two tests hold the page to its wording, and the last runs
// the placeholder search on that page and on small pages built here.
constexpr std::uint8_t kWhite = 0x0F;

std::uint8_t Char(int column, int row) {
  return ClosingScreen[CellOffset(column - 1, row - 1)];
}
// Each cell is two bytes, the character and then its attribute, hence the one added.
std::uint8_t Attr(int column, int row) {
  return ClosingScreen[CellOffset(column - 1, row - 1) + 1];
}
std::string Text(int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) text += static_cast<char>(Char(column, row));
  return text;
}

TEST(ClosingScreen, PlaceholderStandsRightBeforeTheFileName) {
  EXPECT_EQ(Text(7, 30, 39), "__-APP.ZDN");
  EXPECT_EQ(Attr(30, 7), kWhite);
  EXPECT_EQ(Attr(31, 7), kWhite);
  // One sentence from column 9 to 50.
  EXPECT_EQ(Char(8, 7), ' ');
  EXPECT_NE(Char(9, 7), ' ');
  EXPECT_NE(Char(50, 7), ' ');
  for (int column = 51; column <= 76; ++column) EXPECT_EQ(Char(column, 7), ' ') << column;
}

TEST(ClosingScreen, ListsTheFootersRecipientsFirstThirdSecondFourth) {
  // The application file's last line: "Upload to The Amber Lagoon, Quandor, Velvet Crossroad
  // or Dusk Warden".
  constexpr std::array<std::string_view, 4> kFooterOrder = {"The Amber Lagoon", "Quandor",
                                                            "Velvet Crossroad", "Dusk Warden"};
  // Indexes into the footer's order: the page shows entries 0, 2, 1 and 3, so Velvet Crossroad
  // comes before Quandor.
  constexpr std::array<std::size_t, 4> kListed = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    const int row = 9 + i;
    const std::string_view handle = kFooterOrder[kListed[static_cast<std::size_t>(i)]];
    EXPECT_EQ(Char(8, row), 249) << "row " << row;
    EXPECT_EQ(Char(9, row), ' ');
    // The longest name has 16 characters and ends in column 25, short of the bracket in column 27.
    EXPECT_EQ(Text(row, 10, 9 + static_cast<int>(handle.size())), handle);
    const std::string code = Text(row, 27, 31);
    EXPECT_EQ(code.front(), '[');
    EXPECT_EQ(code.back(), ']');
    for (int column = 28; column <= 30; ++column)
      EXPECT_TRUE(Char(column, row) >= '0' && Char(column, row) <= '9') << row << "," << column;
    EXPECT_EQ(Char(32, row), ' ');
  }
}

// The driver writes the tag where the page's placeholder is: found on the page, not given.
TEST(NamePlaceholder, IsFoundOnThePageWhereverItStands) {
  // The search is given the number of underscores and the text that must follow them, and returns
  // the place of the first underscore, counted from 1.
  const CellPlace onClosingPage = FindNamePlaceholder(ClosingScreen, 2, "-APP.ZDN");
  EXPECT_EQ(onClosingPage.column, 30);
  EXPECT_EQ(onClosingPage.row, 7);

  struct Case {
    const char* name;
    int column, row;  // where the text goes, 1-based
    std::string_view text;
    CellPlace found;
  };
  // Ten characters from column 71 end exactly in column 80 and are found; from column 72 the last
  // one falls on the next row, and there is no match. With three underscores the two next to the
  // ending count, so the place is column 21, not 20. An empty place stands for no match.
  const Case cases[] = {
      {"ElsewhereOnThePage", 5, 3, "__-APP.ZDN", {5, 3}},
      {"AtTheEndOfTheLastRow", 71, 25, "__-APP.ZDN", {71, 25}},
      {"AfterAThirdUnderscore", 20, 4, "___-APP.ZDN", {21, 4}},
      {"OneUnderscoreOnly", 5, 3, "_-APP.ZDN", {}},
      {"TheEndingCutByTheRowsEnd", 72, 2, "__-APP.ZDN", {}},
      {"AnotherEnding", 5, 3, "__-APP.TXT", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextPage page{};
    for (std::size_t i = 0; i < c.text.size(); ++i) {
      // Characters go into every second byte, and a text too long for its row runs on into the
      // next one.
      const std::size_t at = CellOffset(c.column - 1, c.row - 1) + 2 * i;
      if (at < page.size()) page[at] = static_cast<std::uint8_t>(c.text[i]);
    }
    const CellPlace found = FindNamePlaceholder(page, 2, "-APP.ZDN");
    EXPECT_EQ(found.column, c.found.column);
    EXPECT_EQ(found.row, c.found.row);
  }
}

}  // namespace
}  // namespace zdn

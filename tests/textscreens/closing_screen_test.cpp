/*
 * Reads the finished closing screen cell by cell and compares it with places, texts and colours
 * written out here. The page has 25 rows of 80 cells, two bytes a cell, character first and
 * attribute second; Char and Attr turn a 1-based position into a byte offset, and Text joins
 * characters into a string. The expected values are literals, not shared with the drawing, so
 * moving a text on the page means changing it here too.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "machine/cp437.h"
#include "textscreens/text_screens.h"

namespace zdn {
namespace {

constexpr std::uint8_t kWhite = 0x0F, kDarkGrey = 0x08, kLightGrey = 0x07;

// Takes the column first, while Text takes the row first. The range is up to the caller: column 81
// of row 1 gives offset 160, which is column 1 of row 2.
std::uint8_t Char(int column, int row) {
  return ClosingScreen[static_cast<std::size_t>(2 * ((row - 1) * 80 + column - 1))];
}
// Column 30 of row 7 is cell 6 * 80 + 29 = 509, so its attribute is byte 1019.
std::uint8_t Attr(int column, int row) {
  return ClosingScreen[static_cast<std::size_t>(2 * ((row - 1) * 80 + column - 1) + 1)];
}
std::string Text(int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) text += static_cast<char>(Char(column, row));
  return text;
}
// Only the first character counts, and it must exist and have a CP437 code, because the result is
// dereferenced at once.
std::uint8_t Cp437(std::u32string_view character) {
  return *UnicodeToCp437(character[0]);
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
  // Row 10 takes entry 2, Velvet Crossroad, and row 11 entry 1, Quandor.
  constexpr std::array<std::size_t, 4> kListed = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    const int row = 9 + i;
    const std::string_view handle = kFooterOrder[kListed[static_cast<std::size_t>(i)]];
    EXPECT_EQ(Char(8, row), 249) << "row " << row;
    EXPECT_EQ(Char(9, row), ' ');
    // A handle of 16 characters fills columns 10 to 25, which leaves column 26 free before the
    // code.
    EXPECT_EQ(Text(row, 10, 9 + static_cast<int>(handle.size())), handle);
    const std::string code = Text(row, 27, 31);
    EXPECT_EQ(code.front(), '[');
    EXPECT_EQ(code.back(), ']');
    for (int column = 28; column <= 30; ++column)
      EXPECT_TRUE(Char(column, row) >= '0' && Char(column, row) <= '9') << row << "," << column;
    EXPECT_EQ(Char(32, row), ' ');
  }
}

TEST(ClosingScreen, InnerBoxIsWhiteOnBlackWithGreenLeadLetters) {
  for (int row = 7; row <= 16; ++row)
    for (int column = 5; column <= 76; ++column) {
      // These cells have colours of their own; they are left out here and checked by themselves
      // below.
      const bool lead = (row == 7 && column >= 9 && column <= 11) ||
                        (row >= 9 && row <= 12 && column >= 10 && column <= 12);
      const bool tag = row == 16 && (column == 75 || column == 76);
      if (lead || tag) continue;
      EXPECT_EQ(Attr(column, row), kWhite) << column << "," << row;
    }
  for (int row : {7, 9, 10, 11, 12}) {
    const int first = row == 7 ? 9 : 10;
    EXPECT_EQ(Attr(first, row), kDarkGrey) << row;
    EXPECT_EQ(Attr(first + 1, row), 0x02) << row;
    EXPECT_EQ(Attr(first + 2, row), 0x0A) << row;
  }
  EXPECT_NE(Char(75, 16), ' ');
  EXPECT_NE(Char(76, 16), ' ');
  EXPECT_EQ(Attr(75, 16), kDarkGrey);
  EXPECT_EQ(Attr(76, 16), kDarkGrey);
  for (int row : {14, 15}) {
    EXPECT_NE(Char(8, row), ' ') << row;
    for (int column = 75; column <= 76; ++column) EXPECT_EQ(Char(column, row), ' ') << row;
  }
  EXPECT_NE(Char(74, 14), ' ');
}

// One run of cells of one character and one attribute.
struct Stroke {
  // Rows and columns count from 1, and `last` is part of the stroke.
  int row, first, last;
  std::u32string_view character;
  std::uint8_t attribute;
};

TEST(ClosingScreen, FramesStandWhereTheyBelong) {
  const Stroke strokes[] = {
      {4, 2, 79, U"▄", kWhite},
      {19, 2, 78, U"▀", kDarkGrey},
      {6, 5, 76, U"▀", kDarkGrey},
      {17, 5, 77, U"▄", kWhite},
  };
  for (const Stroke& stroke : strokes)
    for (int column = stroke.first; column <= stroke.last; ++column) {
      EXPECT_EQ(Char(column, stroke.row), Cp437(stroke.character)) << column << "," << stroke.row;
      EXPECT_EQ(Attr(column, stroke.row), stroke.attribute) << column << "," << stroke.row;
    }
  for (int row = 5; row <= 18; ++row) {
    EXPECT_EQ(Char(1, row), Cp437(U"▐")) << row;
    EXPECT_EQ(Attr(1, row), kDarkGrey) << row;
    EXPECT_EQ(Char(80, row), Cp437(U"▌")) << row;
    EXPECT_EQ(Attr(80, row), kWhite) << row;
  }
  for (int row = 7; row <= 16; ++row) {
    EXPECT_EQ(Char(4, row), Cp437(U"▌")) << row;
    EXPECT_EQ(Char(77, row), Cp437(U"▐")) << row;
  }
  // The bands: block and shade characters only, the upper one light grey and white and
  // partly on light grey.
  const std::u32string_view blocks = U"█▓▒░";
  // Any of the four characters will do, so the dithering of the bands can change without breaking
  // the test.
  auto isBlock = [&](std::uint8_t c) {
    for (char32_t b : blocks)
      if (c == *UnicodeToCp437(b)) return true;
    return false;
  };
  int onLightGrey = 0;
  for (int column = 2; column <= 79; ++column) {
    EXPECT_TRUE(isBlock(Char(column, 5))) << column;
    EXPECT_TRUE(isBlock(Char(column, 18))) << column;
    // The low four bits are the foreground, the high four the background: 0x7F is white on light
    // grey.
    const int foreground = Attr(column, 5) & 15;
    EXPECT_TRUE(foreground == 7 || foreground == 15) << column;
    onLightGrey += (Attr(column, 5) >> 4) == 7;
  }
  EXPECT_GT(onLightGrey, 0);
  for (int row = 6; row <= 17; ++row)
    for (int column : {2, 3, 78, 79}) {
      if (row == 17 && column == 78) continue;  // the corner of the lower edge
      EXPECT_TRUE(isBlock(Char(column, row))) << column << "," << row;
    }
}

TEST(ClosingScreen, RowsAboveAndBelowTheFramesAreBlankLightGrey) {
  // With rows 4 to 19 taken by the frame, these nine are the rest of the 25.
  for (int row : {1, 2, 3, 20, 21, 22, 23, 24, 25})
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(Char(column, row), ' ') << column << "," << row;
      EXPECT_EQ(Attr(column, row), kLightGrey) << column << "," << row;
    }
}

TEST(SpinnerGlyphs, TurnInTheirOrder) {
  // Built from pointer and size, so the glyphs need no terminating zero. The escape \xB3 ends
  // before the slash, which is no hex digit, so four bytes are compared.
  EXPECT_EQ(std::string_view(SpinnerGlyphs.data(), SpinnerGlyphs.size()), "-\\\xB3/");
}

}  // namespace
}  // namespace zdn

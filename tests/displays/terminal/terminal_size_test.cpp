// SPDX-License-Identifier: MIT
// The size the terminal display draws for, from whatever the terminal reports, and where the
// page goes on it.
#include <gtest/gtest.h>

#include "displays/ansi/far_end_probe.h"
#include "displays/ansi/page_view.h"
#include "displays/terminal/terminal_layout.h"

namespace zdn {
namespace {

struct SizeCase {
  const char* what;
  int columns, rows, pixelWidth, pixelHeight;  // the window size report
  int cellWidth, cellHeight;                   // the cell size answer, 0 when none
  TerminalSize measured;
};

std::ostream& operator<<(std::ostream& out, const SizeCase& c) {
  return out << c.what;
}

class MeasuredSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MeasuredSizeTest, CapsWhatNoTerminalHas) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(MeasuredSize(c.columns, c.rows, c.pixelWidth, c.pixelHeight, c.cellWidth, c.cellHeight),
            c.measured);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MeasuredSizeTest,
    ::testing::Values(
        SizeCase{"the report as it stands", 100, 30, 1005, 603, 0, 0, {100, 30, 1005, 603}},
        SizeCase{"no pixels in the report: the cell size answered",
                 80,
                 24,
                 0,
                 0,
                 9,
                 18,
                 {80, 24, 720, 432}},
        SizeCase{"no pixels anywhere", 80, 24, 0, 0, 0, 0, {80, 24, 0, 0}},
        SizeCase{"cells of 16000 pixels are no cells", 1, 1, 16000, 16000, 0, 0, {1, 1, 0, 0}},
        SizeCase{"an absurd report gives way to the answer",
                 80,
                 25,
                 65535,
                 65535,
                 8,
                 16,
                 {80, 25, 640, 400}},
        SizeCase{"65535 columns are cut down, their pixels with them",
                 65535,
                 65535,
                 0,
                 0,
                 10,
                 20,
                 {1024, 1024, 10240, 20480}},
        SizeCase{"no rows, no pixels", 80, 0, 0, 0, 8, 16, {80, 0, 0, 0}}));

TEST(TerminalAnswerTest, CellSizesBeyondAnyTerminalAreNotTaken) {
  for (const char* answer : {"\x1b[6;3000;3000t", "\x1b[6;2000000000;2000000000t",
                             "\x1b[6;99999999999;8t", "\x1b[6;0;8t"}) {
    FarEnd features;
    TakeFarEndAnswer(answer, features);
    EXPECT_EQ(features.cellPixelWidth, 0) << answer;
    EXPECT_EQ(features.cellPixelHeight, 0) << answer;
  }
  FarEnd features;
  TakeFarEndAnswer("\x1b[6;16;8t", features);
  EXPECT_EQ(features.cellPixelWidth, 8);
  EXPECT_EQ(features.cellPixelHeight, 16);
}

TEST(TerminalAnswerTest, ColoursAreWhatTheTerminalSaysItTakes) {
  struct Case {
    const char* answers;
    ColourDepth guessed, drawn;
  };
  // XTGETTCAP answers: "RGB" is 524742, "colors" 636f6c6f7273, "256" 323536, "8" 38.
  for (const Case& c : {
           Case{"\x1bP1+r636f6c6f7273=323536\x1b\\", ColourDepth::Palette16,
                ColourDepth::Palette256},
           Case{"\x1bP1+r524742=382f382f38\x1b\\", ColourDepth::Palette16, ColourDepth::TrueColour},
           Case{"\x1bP1+r524742\x1b\\", ColourDepth::Palette256, ColourDepth::TrueColour},
           Case{"\x1bP1+r636f6c6f7273=38\x1b\\", ColourDepth::Palette16, ColourDepth::Palette16},
           Case{"\x1bP0+r524742\x1b\\", ColourDepth::Palette16, ColourDepth::Palette16},
           Case{"\x1bP1+r636f6c6f7273=32x536\x1b\\", ColourDepth::Palette16,
                ColourDepth::Palette16},
           Case{"\x1bP1+r636f6c6f7273=38\x1b\\", ColourDepth::TrueColour, ColourDepth::TrueColour},
           // DECRQSS answers: the 24-bit background kept (xterm), or made one of 256 (mlterm).
           Case{"\x1bP1$r0;48:2::1:2:3m\x1b\\", ColourDepth::Palette16, ColourDepth::TrueColour},
           Case{"\x1bP1$r0;48;5;16m\x1b\\", ColourDepth::Palette16, ColourDepth::Palette256},
           Case{"\x1bP1$r0m\x1b\\", ColourDepth::Palette16, ColourDepth::Palette16},
       }) {
    FarEnd features;
    TakeFarEndAnswer(c.answers, features);
    EXPECT_EQ(AnsweredColourDepth(c.guessed, features), c.drawn) << c.answers;
  }
}

TEST(TextPageAreaTest, FewerRowsThanThePageKeepTheCursorsRowInSight) {
  // 80 x 24: rows 1 to 24, or 2 to 25 while the cursor is on row 25; larger: centred.
  EXPECT_FALSE(FitsTextPage({80, 15}));
  EXPECT_FALSE(FitsTextPage({79, 30}));
  EXPECT_TRUE(FitsTextPage({80, 16}));
  EXPECT_TRUE(FitsTextPage({80, 24}));
  EXPECT_EQ(TextPageArea({80, 24}, ViewTop(24, false, 0, 0)), (CellArea{0, 0, 80, 25}));
  EXPECT_EQ(TextPageArea({80, 24}, ViewTop(24, true, 23, 0)), (CellArea{0, 0, 80, 25}));
  EXPECT_EQ(TextPageArea({80, 24}, ViewTop(24, true, 24, 0)), (CellArea{0, -1, 80, 25}));
  EXPECT_EQ(TextPageArea({100, 30}), (CellArea{10, 2, 80, 25}));
  // 16 rows: the cursor's row at the bottom of the view as far as the page goes; a hidden
  // cursor leaves the view where it was.
  struct Case {
    bool visible;
    int cursorRow, before, top;
  };
  for (const Case& c :
       {Case{true, 3, 0, 0}, Case{true, 15, 0, 0}, Case{true, 16, 0, 1}, Case{true, 24, 0, 9},
        Case{true, 2, 9, 0}, Case{false, 0, 7, 7}, Case{false, 0, 12, 9}})
    EXPECT_EQ(ViewTop(16, c.visible, c.cursorRow, c.before), c.top)
        << c.visible << " " << c.cursorRow << " " << c.before;
}

TEST(ImageFitsTest, OnlyImagesThatCanBeMade) {
  EXPECT_TRUE(ImageFits({100, 30, 1000, 600}, true));
  EXPECT_FALSE(ImageFits({100, 30, 0, 0}, true)) << "no pixels told";
  // 1024 x 1024 cells of 10 x 20 pixels: a 4:3 picture there is far beyond any image.
  EXPECT_FALSE(ImageFits({1024, 1024, 10240, 20480}, false));
}

}  // namespace
}  // namespace zdn

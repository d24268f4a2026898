// SPDX-License-Identifier: MIT
#include "displays/render/scale.h"

#include <gtest/gtest.h>

#include <tuple>

#include "displays/render/picture_scaler.h"

namespace zdn {
namespace {

TEST(ScaleTest, FitsTheLargestCentredFourByThreeArea) {
  struct Case {
    int width, height;
    Viewport view;
  };
  // 1080 rows allow 1080 * 4 / 3 = 1440 columns, and the 480 left over are split into 240 each
  // side. A width of 641 leaves one spare dot, whose half rounds down to an offset of 0. A window
  // of no size still gets a 1 x 1 area, so the result is never empty.
  for (const Case& c : {Case{1280, 960, {0, 0, 1280, 960}}, Case{1920, 1080, {240, 0, 1440, 1080}},
                        Case{1000, 1000, {0, 125, 1000, 750}}, Case{641, 480, {0, 0, 640, 480}},
                        Case{0, 0, {0, 0, 1, 1}}}) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(FitFourByThree(c.width, c.height), c.view);
  }
}

// Every source dot is shown as a block of whole destination dots, of one of the two sizes
// nearest to the scale, in order.
TEST(ScaleTest, NearestNeighbourShowsEverySourceDotAsAnEvenBlock) {
  for (const auto& [sourceWidth, sourceHeight, width, height] :
       {std::tuple{720, 400, 1280, 960}, std::tuple{320, 200, 1280, 960},
        std::tuple{720, 400, 2560, 1920}, std::tuple{320, 200, 643, 482}}) {
    SCOPED_TRACE(::testing::Message()
                 << sourceWidth << "x" << sourceHeight << " to " << width << "x" << height);
    Picture source;
    source.Resize(sourceWidth, sourceHeight);
    // Each dot's colour records where it came from: the column in the low 12 bits and the row
    // above them. This works while the source is under 4096 dots wide and high, and makes colours
    // grow in reading order.
    for (int y = 0; y < sourceHeight; ++y)
      for (int x = 0; x < sourceWidth; ++x) source.Row(y)[x] = static_cast<PackedRgb>(y << 12 | x);
    const Picture scaled = ScalePicture(source, width, height, Scaling::Nearest);
    ASSERT_EQ(scaled.width, width);
    ASSERT_EQ(scaled.height, height);
    // Whole-number division gives the smaller block size. From 720 to 1280 it is 1, so 160 columns
    // are shown once and 560 twice: 160 + 1120 = 1280.
    const int columnsLow = width / sourceWidth, rowsLow = height / sourceHeight;
    std::vector<int> columnCount(static_cast<std::size_t>(sourceWidth)),
        rowCount(static_cast<std::size_t>(sourceHeight));
    // The mask recovers the source column, and the shift by 12 in the loop below recovers the
    // source row.
    for (int x = 0; x < width; ++x) ++columnCount[scaled.Row(0)[x] & 0xFFF];
    for (int y = 0; y < height; ++y) {
      ++rowCount[scaled.Row(y)[0] >> 12];
      for (int x = 1; x < width; ++x)
        ASSERT_LE(scaled.Row(y)[x - 1], scaled.Row(y)[x]);  // in order, one source row a line
      if (y > 0) {
        ASSERT_LE(scaled.Row(y - 1)[0], scaled.Row(y)[0]);
      }
    }
    for (int count : columnCount) ASSERT_TRUE(count == columnsLow || count == columnsLow + 1);
    for (int count : rowCount) ASSERT_TRUE(count == rowsLow || count == rowsLow + 1);
  }
}

TEST(ScaleTest, RescalesOnlyTheRowsShowingChangedSourceRows) {
  const PictureScaler scaler(320, 200, 1280, 960, Scaling::Nearest);
  const PictureScaler::Span rows = scaler.RowsShowing(10, 12);
  EXPECT_EQ(rows.begin, 48);  // source row 10 begins at 10 * 4.8
  EXPECT_EQ(rows.end, 58);    // row 12 begins at 57.6, so at destination row 58
  Picture source;
  source.Resize(320, 200);
  source.Row(11)[0] = 0xABCDEF;
  // The band holds only the 10 destination rows from 48 to 57, so row 48 is at its start and later
  // lookups subtract rows.begin.
  std::vector<PackedRgb> band(static_cast<std::size_t>(1280 * (rows.end - rows.begin)));
  scaler.Scale(source, 10, 12, band.data(), 1280);
  // Source row 11 begins at 11 * 4.8 = 52.8, so destination row 53 is the first to show it and row
  // 52 still shows row 10.
  EXPECT_EQ(band[static_cast<std::size_t>((53 - rows.begin) * 1280)], 0xABCDEFu);
  EXPECT_EQ(band[static_cast<std::size_t>((52 - rows.begin) * 1280)], 0u);
}

}  // namespace
}  // namespace zdn

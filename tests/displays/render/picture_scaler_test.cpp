// SPDX-License-Identifier: MIT
#include "displays/render/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace zdn {
namespace {

Picture Pattern(int width, int height, unsigned seed) {
  Picture picture;
  picture.Resize(width, height);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = static_cast<PackedRgb>((i * 2654435761u + seed) & 0xFFFFFF);
  return picture;
}

// One row of 80 white strokes a dot wide, one in each 9-dot cell, at every place in it.
int StrokeAt(int stroke) {
  return 9 * stroke + stroke % 7;
}
Picture Strokes() {
  Picture picture;
  picture.Resize(720, 1);
  for (int stroke = 0; stroke < 80; ++stroke) picture.Row(0)[StrokeAt(stroke)] = 0xFFFFFF;
  return picture;
}

// The brightness each stroke leaves across the scaled row: the blue channel summed over where
// its dot and the dots either side of it went.
std::vector<int> StrokeWeights(const Picture& scaled) {
  std::vector<int> weights;
  for (int stroke = 0; stroke < 80; ++stroke) {
    const int from = static_cast<int>((StrokeAt(stroke) - 1) * scaled.width / 720);
    const int to = static_cast<int>((StrokeAt(stroke) + 2) * scaled.width / 720);
    int sum = 0;
    for (int x = std::max(from, 0); x < std::min(to, scaled.width); ++x)
      sum += static_cast<int>(scaled.Row(0)[x] & 0xFF);
    weights.push_back(sum);
  }
  return weights;
}

TEST(PictureScalerTest, IsNearestNeighbourAtWholeMultiples) {
  struct Case {
    int sourceWidth, sourceHeight, width, height;
  };
  for (const Case c : {Case{320, 200, 640, 400}, Case{320, 200, 1280, 800},
                       Case{720, 400, 1440, 800}, Case{720, 400, 720, 400}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Picture source = Pattern(c.sourceWidth, c.sourceHeight, 7);
    EXPECT_EQ(ScalePicture(source, c.width, c.height),
              ScalePicture(source, c.width, c.height, Scaling::Nearest));
  }
}

TEST(PictureScalerTest, StrokesKeepOneWeightWhenEnlargedAndNeverDropOut) {
  // Blending leaves some unevenness, least where the whole factor covers most of the way.
  struct Case {
    int width;
    int spreadParts;  // the weights may differ by the heaviest's 1/spreadParts; 0: not enlarged
  };
  for (const Case c : {Case{1280, 10}, Case{1600, 10}, Case{1100, 5}, Case{640, 0}, Case{500, 0}}) {
    SCOPED_TRACE(c.width);
    const std::vector<int> sharp = StrokeWeights(ScalePicture(Strokes(), c.width, 1));
    const auto [lightest, heaviest] = std::minmax_element(sharp.begin(), sharp.end());
    EXPECT_GT(*lightest, 0);
    if (c.spreadParts > 0) {
      EXPECT_LE(*heaviest - *lightest, *heaviest / c.spreadParts);
    }
    // Nearest-neighbour alone makes them one or two dots wide, or drops them.
    const std::vector<int> nearest =
        StrokeWeights(ScalePicture(Strokes(), c.width, 1, Scaling::Nearest));
    const auto [thinnest, thickest] = std::minmax_element(nearest.begin(), nearest.end());
    EXPECT_GE(*thickest - *thinnest, 255);
  }
}

TEST(PictureScalerTest, ScalingTheChangedRowsGivesTheWholePictureScaled) {
  for (const Scaling scaling : {Scaling::Sharp, Scaling::Nearest}) {
    const Picture before = Pattern(720, 400, 1);
    Picture after = before;
    for (int y = 100; y < 117; ++y) std::fill_n(after.Row(y), 720, 0x123456u);
    const PictureScaler scaler(720, 400, 1000, 750, scaling);
    Picture shown = ScalePicture(before, 1000, 750, scaling);
    const PictureScaler::Span rows = scaler.RowsShowing(100, 117);
    EXPECT_EQ(scaler.Scale(after, 100, 117, shown.Row(rows.begin), shown.width).begin, rows.begin);
    EXPECT_EQ(shown, ScalePicture(after, 1000, 750, scaling));
  }
}

TEST(PictureScalerTest, AChangedSourceBoxShowsOnlyInsideTheRowsAndColumnsShowingIt) {
  for (const Scaling scaling : {Scaling::Sharp, Scaling::Nearest}) {
    const Picture before = Pattern(720, 400, 1);
    Picture after = before;
    for (int y = 320; y < 336; ++y) std::fill_n(after.Row(y) + 270, 9, 0xFFFFFFu);  // one cell
    const PictureScaler scaler(720, 400, 648, 486, scaling);
    const PictureScaler::Span rows = scaler.RowsShowing(320, 336);
    const PictureScaler::Span columns = scaler.ColumnsShowing(270, 279);
    const Picture was = ScalePicture(before, 648, 486, scaling);
    const Picture is = ScalePicture(after, 648, 486, scaling);
    int changedInside = 0;
    for (int y = 0; y < 486; ++y)
      for (int x = 0; x < 648; ++x) {
        const bool inside =
            y >= rows.begin && y < rows.end && x >= columns.begin && x < columns.end;
        if (!inside) {
          ASSERT_EQ(was.Row(y)[x], is.Row(y)[x]) << x << "," << y;
        } else if (was.Row(y)[x] != is.Row(y)[x]) {
          ++changedInside;
        }
      }
    // The spans are tight: each of their edge rows and columns shows some of the change.
    EXPECT_GT(changedInside, 0);
    for (const int y : {rows.begin, rows.end - 1})
      EXPECT_NE(std::memcmp(was.Row(y), is.Row(y), 648 * sizeof(PackedRgb)), 0) << y;
    for (const int x : {columns.begin, columns.end - 1})
      EXPECT_NE(was.Row(rows.begin + 1)[x], is.Row(rows.begin + 1)[x]) << x;
    // Scaling that box alone over the picture shown before makes the new one.
    const Box cell{270, 320, 9, 16};
    const Box box = scaler.Showing(cell);
    EXPECT_EQ(box,
              (Box{columns.begin, rows.begin, columns.end - columns.begin, rows.end - rows.begin}));
    Picture shown = was;
    scaler.ScaleBox(after, cell, shown.Row(box.y) + box.x, shown.width);
    EXPECT_EQ(shown, is);
  }
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/web/canvas_patch.h"

#include <gtest/gtest.h>

namespace zdn {
namespace {

Picture Filled(int width, int height, PackedRgb dot) {
  Picture picture;
  picture.Resize(width, height);
  std::fill(picture.pixels.begin(), picture.pixels.end(), dot);
  return picture;
}

TEST(CanvasPatch, TheBoxHoldsEveryChangedDotAndNoMore) {
  const Picture before = Filled(8, 6, 1);
  Picture after = before;
  EXPECT_EQ(ChangedBox(before, after), std::nullopt);

  // Two dots far apart: the box spans both, though the rows between them are the same.
  after.Row(1)[6] = 2;
  after.Row(4)[2] = 3;
  const std::optional<Box> box = ChangedBox(before, after);
  ASSERT_TRUE(box);
  EXPECT_EQ(*box, (Box{2, 1, 5, 4}));
  const std::vector<PackedRgb> dots = CutBox(after, *box);
  ASSERT_EQ(dots.size(), 20u);
  EXPECT_EQ(dots[0 * 5 + 4], 2u);  // row 1, column 6
  EXPECT_EQ(dots[3 * 5 + 0], 3u);  // row 4, column 2
  EXPECT_EQ(dots[1 * 5 + 1], 1u);
}

TEST(CanvasPatch, ANewSizeChangesTheWholePicture) {
  EXPECT_EQ(ChangedBox(Filled(8, 6, 1), Filled(4, 3, 1)), (Box{0, 0, 4, 3}));
  EXPECT_EQ(ChangedBox(Picture{}, Filled(4, 3, 1)), (Box{0, 0, 4, 3}));
}

}  // namespace
}  // namespace zdn

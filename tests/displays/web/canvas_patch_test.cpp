// SPDX-License-Identifier: MIT
#include "displays/web/canvas_patch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zdn {
namespace {

TEST(CanvasPatch, CutsTheBoxRowByRowInTheCanvassByteOrder) {
  Picture picture;
  picture.Resize(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) picture.Row(y)[x] = static_cast<PackedRgb>(0x100000 * (y * 4 + x));
  picture.Row(1)[2] = 0x123456u;
  const std::vector<PackedRgb> dots = CanvasDots(picture, Box{1, 1, 2, 2});
  ASSERT_EQ(dots.size(), 4u);
  // Row 1, columns 1 and 2; row 2, columns 1 and 2.
  EXPECT_EQ(dots[0], 0xFF000050u);
  EXPECT_EQ(dots[2], 0xFF000090u);
  EXPECT_EQ(dots[3], 0xFF0000A0u);
  // The bytes as the canvas reads them: red, green, blue, opaque.
  unsigned char bytes[4];
  std::memcpy(bytes, &dots[1], 4);
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0x34);
  EXPECT_EQ(bytes[2], 0x56);
  EXPECT_EQ(bytes[3], 0xFF);
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "machine/hardware/vga_kit.h"

#include <gtest/gtest.h>

#include "machine/dos/console.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

class VgaKitTest : public testing::PlatformTest {};

TEST_F(VgaKitTest, AFullPaletteWriteTakes768ScanLines) {
  PauseMs(7);
  const std::int64_t startLine = ScanLineAt(pc.clock.Now());
  Palette palette{};
  palette.fill(33);
  SetPaletteBlock(palette, 0, 255);
  EXPECT_EQ(pc.clock.Now(), ScanLineStart(startLine + 768));
  EXPECT_EQ(pc.dac, palette);
}

TEST_F(VgaKitTest, APartialWriteTouchesOnlyItsRegisters) {
  Palette palette{};
  palette.fill(9);
  const Palette before = pc.dac;
  SetPaletteBlock(palette, 10, 11);
  EXPECT_EQ(pc.clock.Now(), ScanLineStart(6));
  for (std::size_t i = 0; i < kPaletteBytes; ++i)
    EXPECT_EQ(pc.dac[i], i >= 30 && i < 36 ? 9 : before[i]) << i;

  Palette read{};
  read.fill(77);
  GetPaletteBlock(read, 10, 11);
  EXPECT_EQ(read[29], 77);
  EXPECT_EQ(read[30], 9);
  EXPECT_EQ(read[36], 77);
  EXPECT_EQ(pc.clock.Now(), ScanLineStart(6)) << "reading waits for nothing";
}

TEST_F(VgaKitTest, LinesDrawInDrawColourEitherWayRound) {
  SetMode13h();
  DrawColour = 4;
  HorizontalLine(10, 3, 5);
  VerticalLine(319, 199, 198);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(VisibleScreen[3 * 320 + x], x >= 5 && x <= 10 ? 4 : 0);
  EXPECT_EQ(VisibleScreen[198 * 320 + 319], 4);
  EXPECT_EQ(VisibleScreen[199 * 320 + 319], 4);
  EXPECT_EQ(VisibleScreen[197 * 320 + 319], 0);
}

TEST_F(VgaKitTest, GraphicsStartClearedAndTheVirtualScreenIsZero) {
  EXPECT_EQ(DrawColour, 15);
  pc.frameBuffer.fill(9);
  InitGraphics();
  SetMode13h();
  EXPECT_EQ(pc.mode, VideoMode::Graphics);
  EXPECT_FALSE(pc.CursorVisible());
  for (std::size_t i = 0; i < kFrameBufferBytes; i += 997) {
    EXPECT_EQ(VisibleScreen[i], 0);
    EXPECT_EQ(VirtualScreen[i], 0);
  }
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
// The grayscale palette: each register becomes (30 R + 59 G + 11 B) div 100.
#include "program/effects/grayscale.h"

#include <gtest/gtest.h>

#include "machine/hardware/vga_kit.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

// Checks grayscale conversion at two levels. Two tests call the range function on a local palette,
// with hand-computed grays and with bounds that must hold. The last converts the emulated colour
// registers in place and also checks the machine time it takes, so it resets the platform first.
TEST(GrayscaleRangeTest, LuminanceRoundsDown) {
  struct Case {
    std::uint8_t red, green, blue, gray;
  };
  constexpr Case kCases[] = {
      {63, 63, 63, 63}, {0, 0, 0, 0}, {63, 0, 0, 18}, {0, 63, 0, 37},  {0, 0, 63, 6},
      {1, 1, 1, 1},     {1, 0, 0, 0}, {0, 1, 1, 0},   {42, 21, 0, 24}, {33, 33, 33, 33},
  };
  for (const Case& c : kCases) {
    Palette palette{};
    palette[3 * 200] = c.red, palette[3 * 200 + 1] = c.green, palette[3 * 200 + 2] = c.blue;
    GrayscaleRange(palette, 200, 200);
    EXPECT_EQ(palette[3 * 200], c.gray) << int{c.red} << "," << int{c.green} << "," << int{c.blue};
    EXPECT_EQ(palette[3 * 200 + 1], c.gray);
    EXPECT_EQ(palette[3 * 200 + 2], c.gray);
  }
}

TEST(GrayscaleRangeTest, OnlyTheRangeChangesAndAnEmptyRangeNothing) {
  const Palette colours = StandardTextPalette();
  Palette palette = colours;
  // A last register below the first makes the range empty.
  GrayscaleRange(palette, 5, 4);
  EXPECT_EQ(palette, colours);
  // Both ends are included: registers 1 to 62 are bytes 3 to 188, which gives the limits in the
  // loop below.
  GrayscaleRange(palette, 1, 62);
  for (std::size_t c = 0; c < kPaletteBytes; ++c)
    if (c < 3 || c >= 189) {
      EXPECT_EQ(palette[c], colours[c]) << "component " << c;
    }
  EXPECT_EQ(palette[3 * 4], 12);  // red (42, 0, 0)
}

// The luminance of a register, in floating point and rounded down: a way to the same gray that
// shares nothing with the integer sum under test.
std::uint8_t ReferenceGray(const Palette& palette, int reg) {
  const double luminance =
      0.30 * palette[3 * reg] + 0.59 * palette[3 * reg + 1] + 0.11 * palette[3 * reg + 2];
  // The small addend keeps a sum that should be whole, such as 33 for (33, 33, 33), from being cut
  // to 32 by binary rounding.
  return static_cast<std::uint8_t>(luminance + 1e-9);
}

TEST(GrayscalePaletteTest, TurnsTheColourRegistersGrayWithOneFullWrite) {
  testing::ResetPlatform();
  const Palette colours = pc.dac;
  const MachineTime start = Milliseconds(5);
  pc.clock.AdvanceTo(start);
  GrayscalePalette();
  for (int reg = 0; reg < 256; ++reg)
    for (int component = 0; component < 3; ++component)
      EXPECT_EQ(pc.dac[3 * reg + component], ReferenceGray(colours, reg)) << "register " << reg;
  EXPECT_EQ(pc.dac[3 * 20], 24) << "brown, (42, 21, 0)";
  EXPECT_EQ(pc.dac[3 * 63], 63) << "white";
  EXPECT_EQ(pc.clock.Now(), ScanLineStart(ScanLineAt(start) + 768)) << "768 scan lines";
  const Palette gray = pc.dac;
  // The weights add up to 100, so equal components g give 100 g div 100 = g.
  GrayscalePalette();
  EXPECT_EQ(pc.dac, gray) << "gray stays gray";
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
// Palette fades: steps of one toward the target, the two delays, and where the time goes.
#include "program/effects/palette_fade.h"

#include <gtest/gtest.h>

#include "machine/hardware/vga_kit.h"
#include "program/effects/tick_timer.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

TEST(FadeDelaysTest, HalvesRoundUp) {
  struct Case {
    std::uint16_t speed;
    std::uint8_t difference;
    FadeDelays delays;
  };
  constexpr Case kCases[] = {
      {40, 63, {0, 1}},
      {126, 63, {2, 2}},
      {21, 6, {3, 4}},
      {5, 10, {0, 1}},
      {1, 63, {0, 0}},
      {63, 63, {1, 1}},
      {65535, 1, {65535, 65535}},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(FadeDelaysFor(c.speed, c.difference), c.delays)
        << "speed " << c.speed << ", D " << int{c.difference};
}

TEST(FadeStepTest, StepsEachComponentOfTheRangeByOne) {
  Palette current{}, target{};
  current[3 * 2] = 10, target[3 * 2] = 7;         // red of register 2 goes down
  current[3 * 3 + 2] = 1, target[3 * 3 + 2] = 2;  // blue of register 3, the last, goes up
  current[3 * 4] = 0, target[3 * 4] = 50;         // outside the range
  EXPECT_EQ(LargestDifference(current, target, 2, 3), 3);
  EXPECT_EQ(LargestDifference(current, target, 0, 255), 50);
  EXPECT_FALSE(StepTowardTarget(current, target, 2, 3));
  EXPECT_EQ(current[3 * 2], 9);
  EXPECT_EQ(current[3 * 3 + 2], 2);
  EXPECT_EQ(current[3 * 4], 0);
  EXPECT_FALSE(StepTowardTarget(current, target, 2, 3));
  EXPECT_TRUE(StepTowardTarget(current, target, 2, 3));
  EXPECT_EQ(current[3 * 2], 7);
  EXPECT_EQ(LargestDifference(current, target, 2, 3), 0);
}

class PaletteFadeTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    InstallTickTimer();
    pc.clock.AdvanceTo(start_);
  }
  // The moment a palette write of `registers` registers begun at `t` ends.
  static MachineTime AfterWrite(MachineTime t, int registers) {
    return ScanLineStart(ScanLineAt(t) + 3 * registers);
  }
  const MachineTime start_ = TickStart(3) + Milliseconds(17);  // somewhere inside a tick
};

TEST_F(PaletteFadeTest, NothingToDoWritesAndWaitsNothing) {
  const Palette dac = pc.dac;
  FadePalette(dac, 0, 255, 40);
  EXPECT_EQ(pc.clock.Now(), start_);
}

TEST_F(PaletteFadeTest, SpeedZeroWritesTheTargetRangeOnce) {
  const Palette before = pc.dac;
  Palette target{};
  target.fill(33);
  FadePalette(target, 10, 19, 0);
  EXPECT_EQ(pc.clock.Now(), AfterWrite(start_, 10));
  for (std::size_t c = 0; c < kPaletteBytes; ++c)
    EXPECT_EQ(pc.dac[c], c >= 30 && c < 60 ? 33 : before[c]) << "component " << c;
}

TEST_F(PaletteFadeTest, TakesAsManyStepsAsTheLargestDifferenceAndKeepsOutsideRegisters) {
  // Only the blue of register 255 differs, by 7: seven steps, each one write of the range.
  Palette target = pc.dac;
  target[767] = static_cast<std::uint8_t>(pc.dac[767] + 7);
  FadePalette(target, 0, 255, 1);  // speed 1: no step waits
  const MachineTime afterSeven = AfterWrite(start_, 7 * 256);
  EXPECT_EQ(pc.clock.Now(), afterSeven);
  EXPECT_EQ(pc.dac, target);

  // Registers 20..29 to black; the others are neither changed nor written. The largest of
  // them is the blue of register 29, (42, 21, 63): 63 steps of 10 registers.
  const Palette before = pc.dac;
  FadePalette(Palette{}, 20, 29, 1);
  EXPECT_EQ(pc.clock.Now(), AfterWrite(afterSeven, 63 * 10));
  for (std::size_t c = 0; c < kPaletteBytes; ++c)
    EXPECT_EQ(pc.dac[c], c >= 60 && c < 90 ? 0 : before[c]) << "component " << c;
}

TEST_F(PaletteFadeTest, FadeToBlackAtSpeed40WaitsOnEveryEvenStepFromItsOwnReset) {
  pc.dac = StandardTextPalette();  // white (63, 63, 63) in register 63: D = 63
  FadeToBlack(40);
  // Odd steps wait 0 ticks, even ones 1 tick counted from the step's own start, so the write
  // (768 scan lines, 24.4 ms) lies inside the wait (54.9 ms). From 17 ms into tick 3, steps 2
  // and 4 write past the next tick and end there; from step 6 on, two writes fit in a tick and
  // every even step ends at a tick: step 6 at tick 6, step 62 at tick 34. Step 63 writes once
  // more.
  EXPECT_EQ(pc.clock.Now(), AfterWrite(TickStart(34), 256));
  EXPECT_EQ(pc.dac, Palette{});
}

TEST_F(PaletteFadeTest, FadeToColourBringsEveryRegisterToTheColour) {
  FadeToColour(10, 20, 30, 0);
  for (std::size_t reg = 0; reg < 256; ++reg) {
    EXPECT_EQ(pc.dac[3 * reg], 10);
    EXPECT_EQ(pc.dac[3 * reg + 1], 20);
    EXPECT_EQ(pc.dac[3 * reg + 2], 30);
  }
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
// Curtain transitions, looked at after every step.
#include "program/effects/curtain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "machine/hardware/vga_kit.h"
#include "machine/seam/display.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

// A display that keeps a copy of the screen at every wait: with one retrace wait a step, the
// screen after each step. The machine is on the real clock so that waits come here; the
// clock simply moves on, nothing sleeps.
class StepRecorder : public Display {
 public:
  std::vector<FrameBuffer> screens;
  std::vector<MachineTime> deadlines;

  void Start(Machine&) override {}
  void RunUntil(Machine& machine, MachineTime deadline, bool) override {
    machine.clock.AdvanceTo(deadline);
    screens.push_back(machine.frameBuffer);
    deadlines.push_back(deadline);
  }
  void Poll(Machine&) override {}
  bool HasOwnInput() const override { return false; }
  void Stop(const Machine&) override {}
};

// The distances from the line being revealed at which its copies land.
constexpr int kCopyDistances[] = {0,  2,   5,   9,   14,  20,  27,  35,  44,  54,  65,  77,
                                  90, 104, 119, 135, 152, 170, 189, 209, 230, 252, 275, 299};

std::uint8_t PicturePixel(int x, int y) {
  return static_cast<std::uint8_t>(1 + (x * 3 + y * 7) % 250);
}

class CurtainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetPlatform();
    ResetMachine(ClockKind::Real);
    recorder_.screens.clear();
    recorder_.deadlines.clear();
    pc.display = &recorder_;
    InitGraphics();
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        VirtualScreen[y * kScreenWidth + x] = PicturePixel(x, y);
    std::fill_n(VisibleScreen, kFrameBufferBytes, 0xEE);
    DrawColour = 9;
  }
  void TearDown() override { pc.display = nullptr; }

  bool ScreenIsThePicture() const {
    return std::equal(VisibleScreen, VisibleScreen + kFrameBufferBytes, VirtualScreen);
  }

  StepRecorder recorder_;
};

// What line `line` shows after step `i`: itself once revealed, a copy of line i at the
// distances of the list, black everywhere else.
int ExpectedLine(int i, int line, bool fromFirstLine) {
  const int distance = fromFirstLine ? line - i : i - line;
  if (distance < 0) return line;
  return std::find(std::begin(kCopyDistances), std::end(kCopyDistances), distance) !=
                 std::end(kCopyDistances)
             ? i
             : -1;
}

struct Way {
  CurtainType type;
  bool rows;
  bool fromFirstLine;
};

TEST_F(CurtainTest, EveryStepShowsTheRevealedPartAndThinningCopies) {
  for (const Way way :
       {Way{CurtainType::RevealUpward, true, false}, Way{CurtainType::RevealDownward, true, true},
        Way{CurtainType::RevealLeftward, false, false},
        Way{CurtainType::RevealRightward, false, true}}) {
    SCOPED_TRACE(static_cast<int>(way.type));
    SetUp();
    CurtainReveal(way.type, 1);
    const int lines = way.rows ? kScreenHeight : kScreenWidth;
    ASSERT_EQ(recorder_.screens.size(), static_cast<std::size_t>(lines));
    for (int step = 0; step < lines; ++step) {
      const int i = way.fromFirstLine ? step : lines - 1 - step;
      std::vector<int> sources(static_cast<std::size_t>(lines));
      for (int line = 0; line < lines; ++line)
        sources[static_cast<std::size_t>(line)] = ExpectedLine(i, line, way.fromFirstLine);
      FrameBuffer expected{};
      for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
          const int source = sources[static_cast<std::size_t>(way.rows ? y : x)];
          expected[static_cast<std::size_t>(y * kScreenWidth + x)] =
              source < 0 ? 0 : (way.rows ? PicturePixel(x, source) : PicturePixel(source, y));
        }
      const FrameBuffer& screen = recorder_.screens[static_cast<std::size_t>(step)];
      const auto wrong = std::mismatch(screen.begin(), screen.end(), expected.begin()).first;
      ASSERT_EQ(wrong, screen.end()) << "step " << i << ", pixel " << (wrong - screen.begin()) % 320
                                     << "," << (wrong - screen.begin()) / 320;
    }
    EXPECT_TRUE(ScreenIsThePicture());
    EXPECT_EQ(DrawColour, 9);
  }
}

TEST_F(CurtainTest, FirstAndLastStepsOfRevealDownward) {
  CurtainReveal(CurtainType::RevealDownward, 1);
  const FrameBuffer& first = recorder_.screens.front();
  int copies = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    const bool copy = first[static_cast<std::size_t>(y * kScreenWidth)] == PicturePixel(0, 0);
    copies += copy ? 1 : 0;
    if (!copy) {
      EXPECT_TRUE(std::all_of(first.begin() + y * kScreenWidth,
                              first.begin() + (y + 1) * kScreenWidth,
                              [](std::uint8_t pixel) { return pixel == 0; }))
          << "row " << y;
    }
  }
  EXPECT_EQ(copies, 19) << "row 0 at 19 places, black on the other 181 rows";
  // The step before the last leaves row 199 black; the last writes it and nothing else.
  const FrameBuffer& before = recorder_.screens[198];
  const FrameBuffer& last = recorder_.screens[199];
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 199 * kScreenWidth, last.begin()));
  EXPECT_TRUE(std::all_of(before.begin() + 199 * kScreenWidth, before.end(),
                          [](std::uint8_t pixel) { return pixel == 0; }));
}

TEST_F(CurtainTest, EachStepWaitsSpeedRetraces) {
  const MachineTime start = FrameStart(3) + 12345;
  pc.clock.AdvanceTo(start);
  CurtainReveal(CurtainType::RevealDownward, 1);
  EXPECT_EQ(pc.clock.Now(), FrameStart(FrameAt(start) + 200)) << "200 frames";
  EXPECT_EQ(recorder_.deadlines.front(), FrameStart(4)) << "the next frame boundary";

  recorder_.screens.clear();
  const MachineTime second = pc.clock.Now();  // right on a frame boundary
  CurtainReveal(CurtainType::RevealRightward, 2);
  EXPECT_EQ(pc.clock.Now(), FrameStart(FrameAt(second) + 640));
  EXPECT_EQ(recorder_.deadlines[recorder_.deadlines.size() - 640], FrameStart(FrameAt(second) + 1))
      << "a wait that starts on a boundary waits for the following one";

  recorder_.screens.clear();
  std::fill_n(VisibleScreen, kFrameBufferBytes, 0xEE);
  const MachineTime third = pc.clock.Now();
  CurtainReveal(CurtainType::RevealUpward, 0);
  EXPECT_TRUE(recorder_.screens.empty());
  EXPECT_EQ(pc.clock.Now(), third) << "speed 0 waits for nothing";
  EXPECT_TRUE(ScreenIsThePicture());
}

TEST_F(CurtainTest, UnknownTypesDrawNothing) {
  for (int type : {4, 5, 255}) {
    CurtainReveal(static_cast<CurtainType>(type), 1);
    EXPECT_TRUE(std::all_of(VisibleScreen, VisibleScreen + kFrameBufferBytes,
                            [](std::uint8_t pixel) { return pixel == 0xEE; }));
    EXPECT_EQ(DrawColour, 9);
    EXPECT_TRUE(recorder_.screens.empty());
  }
}

}  // namespace
}  // namespace zdn

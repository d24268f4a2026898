// SPDX-License-Identifier: MIT
#include "machine/hardware/machine_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "machine/dos/console.h"
#include "machine/hardware/machine.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

TEST(MachineClockTest, BoundariesFollowTheVgaAndTimerRates) {
  // 800 dots at 25.175 MHz: a scan line is 31,777.557 ns; 449 lines make a frame.
  EXPECT_EQ(ScanLineStart(1), 31778);
  EXPECT_EQ(ScanLineStart(1007), 32'000'000);
  EXPECT_EQ(FrameStart(1), ScanLineStart(449));
  // 70.086 frames a second: frame 70 starts before one second, frame 71 after it.
  EXPECT_LT(FrameStart(70), 1'000'000'000);
  EXPECT_GT(FrameStart(71), 1'000'000'000);
  // 1193182 / 65536 Hz: 18 ticks take 988.6 ms, 19 take 1043.6 ms.
  EXPECT_LT(TickStart(18), 1'000'000'000);
  EXPECT_GT(TickStart(19), 1'000'000'000);
  EXPECT_EQ(TickStart(1193182), 65'536'000'000'000LL);
}

TEST(MachineClockTest, IndexAndStartAgreeAtEveryBoundary) {
  for (std::int64_t n : {0LL, 1LL, 2LL, 448LL, 449LL, 12345LL, 987654321LL}) {
    EXPECT_EQ(ScanLineAt(ScanLineStart(n)), n);
    EXPECT_EQ(ScanLineAt(ScanLineStart(n) - 1), n - 1 < 0 ? 0 : n - 1);
    EXPECT_EQ(TickAt(TickStart(n)), n);
    if (n > 0) {
      EXPECT_EQ(TickAt(TickStart(n) - 1), n - 1);
    }
    EXPECT_EQ(FrameAt(FrameStart(n)), n);
  }
  // Ten hours in, the products still fit.
  const MachineTime tenHours = 36'000'000'000'000LL;
  EXPECT_EQ(TickAt(TickStart(TickAt(tenHours))), TickAt(tenHours));
}

TEST(MachineClockTest, StaysExactAYearOnAndAtTheEndOfTime) {
  // Worked out with unbounded integers; the products behind them need more than 64 bits.
  const MachineTime aYear = 365LL * 24 * 3600 * 1'000'000'000;
  EXPECT_EQ(ScanLineAt(aYear), 992'398'500'000LL);
  EXPECT_EQ(ScanLineAt(kNever), 290'247'988'784'773LL);
  EXPECT_EQ(TickAt(aYear), 574'160'576LL);
  EXPECT_EQ(TickAt(kNever), 167'925'437'830LL);
  EXPECT_EQ(ScanLineStart(987'654'321), 31'385'241'580'934LL);
  EXPECT_EQ(TickStart(987'654'321), 54'247'309'782'628'300LL);
}

TEST(MachineClockTest, WaitsForTheNextBoundaryAreStrictlyLater) {
  EXPECT_EQ(NextScanLineStart(0), ScanLineStart(1));
  EXPECT_EQ(NextScanLineStart(ScanLineStart(5)), ScanLineStart(6));
  EXPECT_EQ(NextScanLineStart(ScanLineStart(5) - 1), ScanLineStart(5));
  EXPECT_EQ(NextFrameStart(FrameStart(3)), FrameStart(4));
}

TEST(MachineClockTest, VirtualWaitsLandExactlyOnTheirEnd) {
  testing::ResetPlatform();
  PauseMs(300);
  EXPECT_EQ(pc.clock.Now(), Milliseconds(300));
  WaitUntil(Milliseconds(100));  // the past: nothing happens
  EXPECT_EQ(pc.clock.Now(), Milliseconds(300));
  PauseMs(0);
  EXPECT_EQ(pc.clock.Now(), Milliseconds(300));
}

TEST(MachineClockTest, TheWallClockStandsStillWhileTheProcessIsStopped) {
  using std::chrono::steady_clock;
  MachineClock clock(ClockKind::Real);
  const auto before = steady_clock::now();
  const MachineTime start = clock.WallNow();
  clock.PauseWall();
  const MachineTime paused = clock.WallNow();
  const auto stopped = std::chrono::milliseconds(30);
  std::this_thread::sleep_for(stopped);  // the process, stopped
  EXPECT_EQ(clock.WallNow(), paused);
  clock.PauseWall();  // a second request changes nothing
  clock.ResumeWall();
  const MachineTime resumed = clock.WallNow();
  const auto after = steady_clock::now();
  // Across the suspension, machine time's wall clock went on only by the time the process ran.
  EXPECT_GE(resumed, paused);
  EXPECT_LE(resumed - start,
            std::chrono::duration_cast<std::chrono::nanoseconds>(after - before - stopped).count());
  clock.ResumeWall();  // and so does a second resumption: the clock never goes back
  EXPECT_GE(clock.WallNow(), resumed);
}

}  // namespace
}  // namespace zdn

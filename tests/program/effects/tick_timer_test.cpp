// SPDX-License-Identifier: MIT
// The tick timer on the machine clock's timer ticks, and its exit step.
#include "program/effects/tick_timer.h"

#include <gtest/gtest.h>

#include "machine/dos/console.h"
#include "machine/dos/exit_chain.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

using testing::PlatformTest;

// Drives the tick timer by moving the machine clock by hand, then reads the count for the current
// moment. The tests cover counting, waiting and the two ways a run can end. Installing the timer
// hooks it and starts the count at 0, so each test installs before it counts or waits.
class TickTimerTest : public PlatformTest {
 protected:
  std::uint16_t Count() const { return pc.timer.Count(pc.clock.Now()); }
};

TEST_F(TickTimerTest, CountsTicksFromInstallAndFromEachReset) {
  pc.clock.AdvanceTo(TickStart(7) + 1234);
  InstallTickTimer();
  EXPECT_TRUE(pc.timer.hooked);
  EXPECT_EQ(Count(), 0);
  // The count is of tick boundaries passed, not of whole periods: install came inside tick 7, and
  // the starts of 8, 9 and 10 make 3.
  pc.clock.AdvanceTo(TickStart(10));
  EXPECT_EQ(Count(), 3);
  pc.clock.AdvanceTo(TickStart(10) + Milliseconds(30));
  ResetTicks();
  EXPECT_EQ(Count(), 0);
  // One time unit before the boundary the count must still be 0.
  pc.clock.AdvanceTo(TickStart(11) - 1);
  EXPECT_EQ(Count(), 0);
  pc.clock.AdvanceTo(TickStart(11));
  EXPECT_EQ(Count(), 1);
}

TEST_F(TickTimerTest, WaitTicksEndsAtTheInterruptThatBringsTheCountUp) {
  InstallTickTimer();
  const MachineTime start = TickStart(20) + Milliseconds(40);  // late in a tick
  pc.clock.AdvanceTo(start);
  ResetTicks();
  WaitTicks(0);
  EXPECT_EQ(pc.clock.Now(), start) << "0 ticks return at once";
  WaitTicks(1);
  EXPECT_EQ(pc.clock.Now(), TickStart(21)) << "the next interrupt, under a tick away";
  ResetTicks();
  WaitTicks(3);
  EXPECT_EQ(pc.clock.Now(), TickStart(24)) << "from a tick boundary, exactly 3 periods";
  // A wait whose count was reached during the step's own work does not wait.
  ResetTicks();
  pc.clock.AdvanceTo(TickStart(26) + 5);
  WaitTicks(2);
  EXPECT_EQ(pc.clock.Now(), TickStart(26) + 5);
}

void EarlierStep() {
  WriteText("earlier step ran;");
}

TEST_F(TickTimerTest, ExitStepUnhooksAndHandsTheChainOn) {
  // Set before the install, so that the timer's own exit step finds this one in the chain and
  // passes control to it.
  SwapExitStep(EarlierStep);
  InstallTickTimer();
  pc.clock.AdvanceTo(TickStart(5));
  const ProgramTermination end = testing::RunToTermination([] { EndRun(0, {}); });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_FALSE(pc.timer.hooked);
  EXPECT_EQ(Count(), 5) << "the count stands where the handler left it";
  // With the handler unhooked, 45 more ticks of machine time must not change the count.
  pc.clock.AdvanceTo(TickStart(50));
  EXPECT_EQ(Count(), 5);
  EXPECT_EQ(testing::RowText(1, 1, 17), "earlier step ran;");
}

TEST_F(TickTimerTest, RunTimeErrorExitRestoresTheTimerToo) {
  InstallTickTimer();
  const ProgramTermination end = testing::RunToTermination([] { RunTimeErrorExit(101); });
  EXPECT_EQ(end.exitCode, 101);
  EXPECT_FALSE(pc.timer.hooked);
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "program/effects/tick_timer.h"

#include "machine/dos/exit_chain.h"
#include "machine/hardware/machine.h"

namespace zdn {
namespace {

// The exit step that was the head of the chain before ours; it runs right after ours.
ExitStep previousExitStep = nullptr;

}  // namespace

void InstallTickTimer() {
  previousExitStep = SwapExitStep(RestoreTickTimer);
  pc.timer.resetAtTick = TickAt(pc.clock.Now());
  pc.timer.hooked = true;
}

void RestoreTickTimer() {
  SwapExitStep(previousExitStep);
  pc.timer.heldCount = pc.timer.Count(pc.clock.Now());
  pc.timer.hooked = false;
}

void ResetTicks() {
  pc.timer.resetAtTick = TickAt(pc.clock.Now());
  pc.timer.heldCount = 0;
}

void WaitTicks(std::uint16_t ticks) {
  if (ticks == 0) return;
  // The poll of the counter ends at the interrupt that brings it up to `ticks`; a wait that
  // starts later than that ends at once.
  WaitUntil(TickStart(pc.timer.resetAtTick + ticks));
}

}  // namespace zdn

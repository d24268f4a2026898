// SPDX-License-Identifier: MIT
#include "machine/hardware/machine_clock.h"

#include "machine/seam/frame_hook.h"

namespace zdn {

// Ties machine time to a steady clock counted from origin_. While paused, WallNow reads the frozen
// pausedAt_; resuming moves origin_ on by the length of the pause, so a stop of 5 seconds adds
// nothing.
MachineClock::MachineClock(ClockKind kind)
    : kind_(kind), origin_(std::chrono::steady_clock::now()) {}

MachineTime MachineClock::WallNow() const {
  const auto now = paused_ ? pausedAt_ : std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin_).count();
}

void MachineClock::PauseWall() {
  if (paused_) return;
  paused_ = true;
  pausedAt_ = std::chrono::steady_clock::now();
}

void MachineClock::ResumeWall() {
  if (!paused_) return;
  paused_ = false;
  origin_ += std::chrono::steady_clock::now() - pausedAt_;
}

void MachineClock::TellFrameHook(MachineTime from) {
  // A frame beginning exactly at now_ is told on the next advance, after the program has had its
  // turn at the boundary.
  if (FirstFrameFrom(from) != FirstFrameFrom(now_)) frameHook_->FramesBegan(from, now_);
}

void MachineClock::CatchUpWithWall() {
  if (kind_ == ClockKind::Real) AdvanceTo(WallNow());
}

}  // namespace zdn

// SPDX-License-Identifier: MIT
// Machine time: the one clock behind every wait of the program (scan lines, frames, timer
// ticks, milliseconds, keys).
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>

namespace zdn {

class FrameHook;

// Nanoseconds since the machine was switched on.
using MachineTime = std::int64_t;
inline constexpr MachineTime kNever = std::numeric_limits<MachineTime>::max();

// The VGA's 25.175 MHz dot clock, 800 dots a scan line and 449 lines a frame (text mode 3 and
// mode 13h alike): 31.469 kHz lines, 70.086 Hz frames. A line is 32,000,000 / 1007 ns.
inline constexpr std::int64_t kScanLinesPerFrame = 449;
// The system timer: 1,193,182 Hz divided by 65536, about 18.2 ticks a second.
inline constexpr std::int64_t kTimerInputHz = 1'193'182;
inline constexpr std::int64_t kTimerDivisor = 65'536;

constexpr MachineTime Milliseconds(std::int64_t ms) {
  return ms * 1'000'000;
}

// a * m / d and its rounded-up form, exact where 64-bit a * m would overflow (after a few
// hours of machine time), without a 128-bit type, which 32-bit ARM has not: a is split into
// whole d and a remainder, and (d - 1) * m must fit. Both round toward zero below zero.
constexpr std::int64_t MulDiv(std::int64_t a, std::int64_t m, std::int64_t d) {
  return a / d * m + a % d * m / d;
}
constexpr std::int64_t MulDivUp(std::int64_t a, std::int64_t m, std::int64_t d) {
  return a / d * m + (a % d * m + d - 1) / d;
}

// Index of the scan line (or frame, or timer tick) under way at `t`; line n begins at
// ScanLineStart(n). The boundaries are computed exactly, so counting them is exact too.
constexpr std::int64_t ScanLineAt(MachineTime t) {
  return MulDiv(t, 1007, 32'000'000);
}
constexpr MachineTime ScanLineStart(std::int64_t line) {
  return MulDivUp(line, 32'000'000, 1007);
}
constexpr std::int64_t FrameAt(MachineTime t) {
  return ScanLineAt(t) / kScanLinesPerFrame;
}
constexpr MachineTime FrameStart(std::int64_t frame) {
  return ScanLineStart(frame * kScanLinesPerFrame);
}
// t * 1193182 / (65536 * 10^9) in two steps, each exact: whole timer input cycles, then ticks.
constexpr std::int64_t TickAt(MachineTime t) {
  return MulDiv(t, kTimerInputHz, 1'000'000'000) / kTimerDivisor;
}
constexpr MachineTime TickStart(std::int64_t tick) {
  return MulDivUp(tick * kTimerDivisor, 1'000'000'000, kTimerInputHz);
}

// The first frame that begins at or after `t`.
constexpr std::int64_t FirstFrameFrom(MachineTime t) {
  const std::int64_t frame = FrameAt(t);
  return FrameStart(frame) == t ? frame : frame + 1;
}

// The moment the next scan line (or frame) begins, strictly after `t`: a wait that starts
// right at a boundary waits for the following one, as polling the status bit does.
constexpr MachineTime NextScanLineStart(MachineTime t) {
  return ScanLineStart(ScanLineAt(t) + 1);
}
constexpr MachineTime NextFrameStart(MachineTime t) {
  return FrameStart(FrameAt(t) + 1);
}

enum class ClockKind {
  // A wait moves machine time straight to its end: exact and as fast as the host allows.
  Virtual,
  // Machine time keeps pace with the wall clock: a wait sleeps until its end.
  Real,
};

class MachineClock {
 public:
  explicit MachineClock(ClockKind kind = ClockKind::Virtual);

  ClockKind kind() const { return kind_; }
  MachineTime Now() const { return now_; }

  // Moves machine time forward to `t` (never back), telling the frame hook when a frame
  // boundary is crossed.
  void AdvanceTo(MachineTime t) {
    if (t <= now_) return;
    const MachineTime from = now_;
    now_ = t;
    if (frameHook_ != nullptr) TellFrameHook(from);
  }

  // What is told of the frames that begin as machine time moves on; null for nothing.
  void SetFrameHook(FrameHook* hook) { frameHook_ = hook; }
  FrameHook* frameHook() const { return frameHook_; }

  // Real clock: how far the wall clock has gone since the machine was switched on.
  MachineTime WallNow() const;
  // Real clock: brings machine time up to the wall clock, after the program has spent real
  // time waiting for something outside the machine (a key, the host's standard input).
  void CatchUpWithWall();

  // Real clock: the process is stopped (suspended) from PauseWall to ResumeWall. The wall
  // clock, as machine time sees it, stands still meanwhile, so that a wait goes on after the
  // suspension where it was instead of ending at once.
  void PauseWall();
  void ResumeWall();

 private:
  void TellFrameHook(MachineTime from);

  ClockKind kind_;
  MachineTime now_ = 0;
  FrameHook* frameHook_ = nullptr;
  std::chrono::steady_clock::time_point origin_;
  bool paused_ = false;
  std::chrono::steady_clock::time_point pausedAt_;
};

}  // namespace zdn

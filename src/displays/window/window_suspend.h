// SPDX-License-Identifier: MIT
// Ctrl+Z at the terminal the window was started from: the program stops as the shell expects,
// and machine time stands still meanwhile, as in the terminal display, so that a curtain or a
// fade goes on after `fg` where it was.
//
// The window's event wait cannot be woken by a signal handler, so the stop signal is taken by a
// thread of its own, which wakes the wait; the window display then stops the program from the
// main thread, between two frames. The signal is blocked before SDL starts
// any thread, so that every thread leaves it to that one.
#pragma once

#include <pthread.h>

#include <atomic>
#include <functional>

#include "machine/hardware/machine_clock.h"

namespace zdn {

class SuspendWatch {
 public:
  SuspendWatch() = default;
  SuspendWatch(const SuspendWatch&) = delete;
  SuspendWatch& operator=(const SuspendWatch&) = delete;
  ~SuspendWatch() { Release(); }

  // Before SDL starts: takes SIGTSTP over (unless the caller chose to ignore it).
  void Take();
  // Once the window is on show: from now on a stop calls `wake` (on the watch's thread) and
  // waits for the window display instead of stopping the program at once.
  void Arm(std::function<void()> wake);
  // Gives SIGTSTP back as it was found.
  void Release();

  // Stops the program if Ctrl+Z asked for it, with the machine clock paused meanwhile;
  // returns whether it did.
  bool StopIfRequested(MachineClock& clock);

 private:
  static void* Watch(void* self);

  bool taken_ = false;
  pthread_t watcher_{};
  sigset_t previousMask_{};
  std::function<void()> wake_;
  std::atomic<bool> armed_{false};
  std::atomic<bool> requested_{false};
  std::atomic<bool> ending_{false};
};

}  // namespace zdn

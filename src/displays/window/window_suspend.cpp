// SPDX-License-Identifier: MIT
#include "displays/window/window_suspend.h"

#include <signal.h>
#include <unistd.h>

#include "machine/seam/ending_signals.h"

namespace zdn {
namespace {

sigset_t StopSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  return set;
}

}  // namespace

void SuspendWatch::Take() {
  if (taken_) return;
  struct sigaction current {};
  if (::sigaction(SIGTSTP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  const sigset_t stop = StopSignal();
  if (::pthread_sigmask(SIG_BLOCK, &stop, &previousMask_) != 0) return;
  // The watch starts with every ending signal blocked too, so that none is delivered to it: the
  // program's own thread takes them, and holds them off while it writes the application file.
  const sigset_t ending = EndingSignals();
  sigset_t mainMask;
  ::pthread_sigmask(SIG_BLOCK, &ending, &mainMask);
  const bool started = ::pthread_create(&watcher_, nullptr, &SuspendWatch::Watch, this) == 0;
  ::pthread_sigmask(SIG_SETMASK, started ? &mainMask : &previousMask_, nullptr);
  taken_ = started;
}

void SuspendWatch::Arm(std::function<void()> wake) {
  if (!taken_ || armed_) return;
  wake_ = std::move(wake);
  armed_ = true;
}

void SuspendWatch::Release() {
  if (!taken_) return;
  taken_ = false;
  armed_ = false;
  ending_ = true;
  ::pthread_kill(watcher_, SIGTSTP);
  ::pthread_join(watcher_, nullptr);
  ending_ = false;
  // A stop that came meanwhile stays pending and takes effect now, as it would have.
  ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void* SuspendWatch::Watch(void* self) {
  auto& watch = *static_cast<SuspendWatch*>(self);
  const sigset_t stop = StopSignal();
  while (true) {
    int signal = 0;
    if (::sigwait(&stop, &signal) != 0) continue;
    if (watch.ending_) return nullptr;
    if (!watch.armed_) {
      // Before the window is on show (the banner's line is being read) nothing is waiting in
      // the window display to stop the program between frames: it stops at once.
      ::kill(::getpid(), SIGSTOP);
      continue;
    }
    watch.requested_ = true;
    watch.wake_();
  }
}

bool SuspendWatch::StopIfRequested(MachineClock& clock) {
  if (!requested_.exchange(false)) return false;
  clock.PauseWall();
  // Stopped by the signal itself, sent to this thread alone with its default action, so the
  // shell sees the job stopped by Ctrl+Z; the call returns when the program is continued.
  const sigset_t stop = StopSignal();
  ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  ::pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  clock.ResumeWall();
  return true;
}

}  // namespace zdn

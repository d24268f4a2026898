// SPDX-License-Identifier: MIT
// SIGINT waits blocked between reads, so that it can only come inside the wait for input; a
// SIGINT the caller chose to ignore stays ignored.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "machine/seam/ending_signals.h"
#include "machine/seam/line_interrupt.h"

namespace zdn {
namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
  interrupted = 1;
}

}  // namespace

LineInterrupt::LineInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &previous_);
  if (previous_.sa_handler == SIG_IGN) ::sigaction(SIGINT, &previous_, nullptr);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  ::sigprocmask(SIG_BLOCK, &interrupt, &previousMask_);
  interrupted = 0;
}

LineInterrupt::~LineInterrupt() {
  ::sigaction(SIGINT, &previous_, nullptr);
  ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

bool LineInterrupt::WaitForInput() const {
  sigset_t waiting = previousMask_;
  sigdelset(&waiting, SIGINT);
  pollfd input{STDIN_FILENO, POLLIN, 0};
  while (::ppoll(&input, 1, nullptr, &waiting) < 0) {
    if (interrupted) return false;
    // The read that follows reports an error; the caller ends a run that was asked to end.
    if (errno != EINTR || EndingSignalAsked() != 0) break;
  }
  return !interrupted;
}

// A Ctrl+C that came while the last byte was read counts too; taken here, it cannot reach the
// caller's action once the read is over.
bool LineInterrupt::Interrupted() const {
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  const timespec now{};
  while (::sigtimedwait(&interrupt, nullptr, &now) == SIGINT) interrupted = 1;
  return interrupted != 0;
}

}  // namespace zdn

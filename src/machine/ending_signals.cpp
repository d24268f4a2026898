// SPDX-License-Identifier: MIT
#include "machine/ending_signals.h"

#include <array>

namespace zdn {

// Builds the set of process-ending signals and blocks it for an object's lifetime; the destructor
// restores the mask its constructor found, so with nested holds the signals stay blocked until the
// outermost one goes.
sigset_t EndingSignals() {
  static constexpr std::array kEnding = {
      SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF,
      SIGIO,  SIGPWR, SIGXCPU, SIGXFSZ, SIGPIPE, SIGSTKFLT, SIGTRAP, SIGSYS,
  };
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEnding) sigaddset(&set, signal);
  // SIGRTMIN may be a run-time value, so these cannot join the constexpr array.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  return set;
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t ending = EndingSignals();
  ::sigprocmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace zdn

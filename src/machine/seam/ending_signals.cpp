// SPDX-License-Identifier: MIT
#include "machine/seam/ending_signals.h"

#include <array>
#include <csignal>

#include "machine/dos/exit_chain.h"

namespace zdn {
namespace {

// The number of the latest ending signal, 0 until one comes. A volatile sig_atomic_t is what a
// handler may write while the run reads it.
volatile std::sig_atomic_t asked = 0;
ReplacedActions askReplaced;

void OnEndingSignal(int signal) {
  asked = signal;
}

}  // namespace

sigset_t EndingSignals() {
  static constexpr std::array kEnding = {
      SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF,
      SIGIO,  SIGPWR, SIGXCPU, SIGXFSZ, SIGPIPE, SIGSTKFLT, SIGTRAP, SIGSYS,
  };
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEnding) sigaddset(&set, signal);
  // The real-time signals are added in a loop because SIGRTMIN and SIGRTMAX need not be
  // compile-time constants, so they cannot stand in the constexpr array.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  return set;
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t ending = EndingSignals();
  ::sigprocmask(SIG_BLOCK, &ending, &previous_);
}

// Restores the whole saved mask instead of unblocking the set, so signals that were already
// blocked before, by an outer holder for instance, stay blocked.
EndingSignalsHeld::~EndingSignalsHeld() {
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void TakeEndingSignals(const struct sigaction& action, ReplacedActions& replaced) {
  const sigset_t ending = EndingSignals();
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&ending, signal) != 1) continue;
    const auto index = static_cast<std::size_t>(signal);
    struct sigaction& previous = replaced.previous[index];
    // The old action is read before anything is installed, so an ignored signal is not handled
    // even for a moment. Its taken flag stays false, and PutBackActions passes over it.
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    replaced.taken[index] = ::sigaction(signal, &action, nullptr) == 0;
  }
}

void PutBackActions(ReplacedActions& replaced) {
  for (int signal = 1; signal < NSIG; ++signal) {
    const auto index = static_cast<std::size_t>(signal);
    if (!replaced.taken[index]) continue;
    ::sigaction(signal, &replaced.previous[index], nullptr);
    replaced.taken[index] = false;
  }
}

EndingSignalsAsk::EndingSignalsAsk() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  // Not restarted, so that a wait it comes in ends and looks; a second one ends the process.
  action.sa_flags = SA_RESETHAND;
  TakeEndingSignals(action, askReplaced);
}

EndingSignalsAsk::~EndingSignalsAsk() {
  PutBackActions(askReplaced);
}

int EndingSignalAsked() {
  return asked;
}

void EndIfAskedTo() {
  if (asked != 0) EndRun(SignalExitCode(asked), {});
}

void EndBySignalAsked() {
  const int signal = asked;
  if (signal == 0) return;
  struct sigaction action {};
  // The default action goes in before the signal is unblocked, since a pending one is delivered at
  // the unblocking itself. Were it left blocked, raise() would only make it pending and the
  // process would go on.
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
}

}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "machine/seam/ending_signals.h"

#include <array>
#include <csignal>

#include "machine/dos/exit_chain.h"

namespace zdn {
namespace {

volatile std::sig_atomic_t asked = 0;
std::array<struct sigaction, NSIG> previousActions{};
std::array<bool, NSIG> taken{};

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

EndingSignalsAsk::EndingSignalsAsk() {
  const sigset_t ending = EndingSignals();
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&ending, signal) != 1) continue;
    struct sigaction& previous = previousActions[static_cast<std::size_t>(signal)];
    // A signal the caller chose to ignore (nohup), or one the program ignores itself
    // (SIGPIPE), stays ignored.
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    // Not restarted, so that a wait it comes in ends and looks; a second one ends the process.
    action.sa_flags = SA_RESETHAND;
    taken[static_cast<std::size_t>(signal)] = ::sigaction(signal, &action, nullptr) == 0;
  }
}

EndingSignalsAsk::~EndingSignalsAsk() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (!taken[static_cast<std::size_t>(signal)]) continue;
    ::sigaction(signal, &previousActions[static_cast<std::size_t>(signal)], nullptr);
    taken[static_cast<std::size_t>(signal)] = false;
  }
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

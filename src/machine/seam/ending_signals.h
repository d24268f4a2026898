// SPDX-License-Identifier: MIT
// The signals whose default action ends the process, held back while the program changes
// something outside itself that must not be left half done (a file under a temporary name).
#pragma once

#include <signal.h>

#include <array>

namespace zdn {

// While one of these lives, every signal that would end the process waits; when it goes, a
// signal that came meanwhile is delivered, so the process ends after the change, not inside
// it. Faults (a bad address, an illegal instruction) cannot wait and are not held.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

// Every signal whose default action ends the process and that another process can send. Safe
// in a signal handler.
sigset_t EndingSignals();

// The actions that TakeEndingSignals replaced, to be put back.
struct ReplacedActions {
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> taken{};
};

// Gives every ending signal `action`, except one the caller chose to ignore (nohup) or the
// program ignores itself (SIGPIPE), which stays ignored. Every handler of the ending signals
// is installed through this, so that all of them treat the caller's choices alike.
void TakeEndingSignals(const struct sigaction& action, ReplacedActions& replaced);
// Puts back the actions that TakeEndingSignals (or a caller, through `replaced`) replaced.
void PutBackActions(ReplacedActions& replaced);

// While one of these lives, an ending signal at its default action (SIGTERM, SIGHUP, SIGINT...)
// asks the run to end rather than ending the process inside whatever it does: the run ends at
// its next wait or look for a key through the exit steps, as every other end does (the exit
// snapshot is written), and the process then ends by that signal (EndBySignalAsked). A second
// one of the same signal ends the process at once.
class EndingSignalsAsk {
 public:
  EndingSignalsAsk();
  ~EndingSignalsAsk();
  EndingSignalsAsk(const EndingSignalsAsk&) = delete;
  EndingSignalsAsk& operator=(const EndingSignalsAsk&) = delete;
};

// The signal that asked the run to end, or 0.
int EndingSignalAsked();
// Where a signal asked it to, ends the run with 128 + the signal (EndRun).
void EndIfAskedTo();
// Ends the process by the signal that asked the run to end, at its default action; returns at
// once when none did.
void EndBySignalAsked();

}  // namespace zdn

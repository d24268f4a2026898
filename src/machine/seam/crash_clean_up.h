// SPDX-License-Identifier: MIT
// What is left to do when the process ends at once, without the exit chain: a crash (a bad
// address, an illegal instruction, an abort, std::terminate), an ending signal on a display
// that ends on it at once, a display's connection lost where the run cannot end its own way.
// The file writer's temporary is removed, then the display gives back what it changed outside
// the program (terminal modes, descriptor flags). These signals are handled here and nowhere
// else; every step is async-signal-safe.
#pragma once

#include <signal.h>

#include <string_view>

namespace zdn {

// Gives back what a display changed outside the program. Async-signal-safe; may run more
// than once.
using GiveBackStep = void (*)();

// The signals that are crashes: they cannot wait, and are not held.
sigset_t CrashSignals();

// While one lives (one at a time), a crash ends the process only after the clean-up, by the
// action it had before (normally the default one, so the process ends with that signal as its
// cause). With `ending` AtOnce, so does every signal whose default action ends the process
// (EndingSignals), unless the caller ignored it (nohup). Crashes are handled on a stack of their
// own, which a stack overflow leaves them.
class CrashCleanUp {
 public:
  enum class Ending { Untouched, AtOnce };
  CrashCleanUp(GiveBackStep giveBack, Ending ending);
  ~CrashCleanUp();
  CrashCleanUp(const CrashCleanUp&) = delete;
  CrashCleanUp& operator=(const CrashCleanUp&) = delete;
};

// Ends the process now, from wherever it is (a library's error handler, another thread): the
// clean-up, then `line` and a newline on the standard error, then `status`.
[[noreturn]] void EndProcessNow(int status, std::string_view line);

}  // namespace zdn

// SPDX-License-Identifier: MIT
// How the program ends: the chain of exit steps, the failure test after every console and file
// operation, and the run-time error exit.
#pragma once

#include <string>
#include <string_view>

#include "machine/dos/exit_status.h"

namespace zdn {

// Where in the source a check stands, taken at the call site (std::source_location is not
// available with every compiler the project builds with).
struct CodeLocation {
  const char* file = "";
  unsigned line = 0;
  static constexpr CodeLocation Here(const char* file = __builtin_FILE(),
                                     unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

// An exit step runs once when the program ends, whichever way. The chain's head is the step
// that runs first; a module that registers one keeps the step it replaced and puts it back
// as the head when its own runs, so the chain goes on, last registered first.
using ExitStep = void (*)();

// Makes `step` the head of the chain and returns the step that was the head before.
ExitStep SwapExitStep(ExitStep step);
// Runs the chain until no step is left.
void RunExitSteps();

// The program has ended; main() catches this after every exit step has run and hands the
// machine back to the host. Not an error type: nothing else may catch it.
struct ProgramTermination {
  int exitCode = 0;
  std::string standardOutputText;  // the run-time error text, for the standard output
  std::string standardErrorLine;   // a plain line for a person, for the standard error
};

// The one way a run ends, whoever ends it (the program, Ctrl+Break, a display that was lost or
// closed, the door's caller gone): runs the exit steps, then ends with `status` and `line` for
// the standard error (a whole line without its newline, "zdnapp: ..."; empty for none).
[[noreturn]] void EndRun(int status, std::string line);

// The run-time error of a write that the disk or the standard output took only part of.
inline constexpr int kShortWriteError = 101;

// The result of the last console or file operation: 0, an operating-system error number,
// kShortWriteError. Set by the failing operation, cleared by IoCheck.
int IoResult();
// Records a failure of the current operation, with a sentence for a person ("cannot write
// DW-APP.ZDN: Read-only file system").
void SetIoFailure(int code, std::string reason);

// The failure test after every console or file operation: a non-zero result ends the run.
void IoCheck(CodeLocation where = CodeLocation::Here());

// As EndRun, with "Runtime error NNN at SSSS:OOOO." on the standard output and `code` as the
// exit status.
[[noreturn]] void RunTimeErrorExit(int code, std::string reason = {},
                                   CodeLocation where = CodeLocation::Here());

// The error code of an unmet memory request.
inline constexpr int kOutOfMemory = 203;
// The headless program needs a key and its script has none left.
[[noreturn]] void EndForWantOfKeys();

// The run-time error text for `code` at a source location.
std::string RunTimeErrorText(int code, CodeLocation where);

// Back to the state of a freshly started program (tests).
void ResetExitChain();

}  // namespace zdn

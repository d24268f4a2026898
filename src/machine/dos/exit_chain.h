// SPDX-License-Identifier: MIT
// How the program ends: the chain of exit steps, the failure test after every console and file
// operation, and the run-time error exit.
#pragma once

#include <string>
#include <string_view>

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

// Ends the program with `code` after running the exit steps.
[[noreturn]] void ExitProgram(int code);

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

// Runs the exit steps, then ends with "Runtime error NNN at SSSS:OOOO." on the standard
// output and `code` as the exit code.
[[noreturn]] void RunTimeErrorExit(int code, std::string reason = {},
                                   CodeLocation where = CodeLocation::Here());

// The error code of an unmet memory request.
inline constexpr int kOutOfMemory = 203;
// The exit code after Ctrl+Break.
inline constexpr int kBreakExitCode = 255;
// The exit code when no display could be opened (no video display for a window, no terminal),
// or the one in use was lost (the X server gone, the terminal hung up).
inline constexpr int kDisplayLostExitCode = 248;
// The exit code when the key script runs out while the program waits for a key.
inline constexpr int kOutOfKeysExitCode = 3;

// The headless program needs a key and its script has none left.
[[noreturn]] void EndForWantOfKeys();

// The run-time error text for `code` at a source location.
std::string RunTimeErrorText(int code, CodeLocation where);

// Back to the state of a freshly started program (tests).
void ResetExitChain();

}  // namespace zdn

// SPDX-License-Identifier: MIT
// Every exit status a run can end with. The table is what --help and the manual page list and
// what the README's table is checked against; a new status goes into it and nowhere else.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zdn {

inline constexpr int kBadCommandLineExitCode = 2;
// The key script ran out while the program waited for a key.
inline constexpr int kOutOfKeysExitCode = 3;
// The recording (--record) could not be written.
inline constexpr int kRecordingFailureExitCode = 247;
// No display could be opened (no video display for a window, no terminal), or the one in use
// was lost (the X server gone, the terminal hung up).
inline constexpr int kDisplayLostExitCode = 248;
// A requested snapshot could not be written.
inline constexpr int kSnapshotFailureExitCode = 249;
// The door could not start (its log, its folder or its connection): the caller has been told
// in a line and the sysop in the log, so there is nothing more to say.
inline constexpr int kDoorStartFailureExitCode = 250;
// The door's caller hung up, or the board ended the call.
inline constexpr int kHangUpExitCode = 251;
inline constexpr int kTimeUpExitCode = 252;
inline constexpr int kIdleExitCode = 253;
// Ctrl+Break, Ctrl+C, or the window closed.
inline constexpr int kBreakExitCode = 255;

// A run that a signal ended ends with 128 + its number, as a shell reports it.
constexpr int SignalExitCode(int signal) {
  return 128 + signal;
}

struct ExitStatus {
  int code = 0;
  std::string_view when;  // as --help and the manual page say it, after the number
};

inline constexpr std::array kExitStatuses = {
    ExitStatus{0, "after the credit line"},
    ExitStatus{kBadCommandLineExitCode, "for a bad command line or key script"},
    ExitStatus{kOutOfKeysExitCode, "when a key script runs out"},
    ExitStatus{kRecordingFailureExitCode, "when the recording could not be written"},
    ExitStatus{kDisplayLostExitCode, "when no display could be opened or it was lost"},
    ExitStatus{kSnapshotFailureExitCode, "when a snapshot could not be written"},
    ExitStatus{kDoorStartFailureExitCode, "when the door could not start"},
    ExitStatus{kHangUpExitCode, "when the door's caller hung up"},
    ExitStatus{kTimeUpExitCode, "when the caller's time ran out"},
    ExitStatus{kIdleExitCode, "after too long without a key"},
    ExitStatus{kBreakExitCode, "after Ctrl+Break, Ctrl+C or a close of the window"},
};
// One row per status, in order (a plain loop: not every standard library the project builds
// with has the ranges algorithms).
constexpr bool OneRowEachInOrder() {
  for (std::size_t i = 1; i < kExitStatuses.size(); ++i)
    if (kExitStatuses[i - 1].code >= kExitStatuses[i].code) return false;
  return true;
}
static_assert(OneRowEachInOrder());

// The statuses that are not one number each, after the table.
inline constexpr std::string_view kOtherExitStatuses =
    "128+N after signal N; else the run-time error's code, the system's error number (28 for a "
    "full disk)";

}  // namespace zdn

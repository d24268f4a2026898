// SPDX-License-Identifier: MIT
// What went wrong on the host's side of a run (the command line, the key script, the display,
// a snapshot): the one line the user is shown after "zdnapp: " (none when the user has been
// told already), and the status the run ends with. A default HostError is no error at all.
#pragma once

#include <string>
#include <utility>

#include "machine/dos/exit_chain.h"

namespace zdn {

inline constexpr int kBadCommandLineExitCode = 2;
// A requested snapshot could not be written.
inline constexpr int kSnapshotFailureExitCode = 249;
// The recording (--record) could not be written.
inline constexpr int kRecordingFailureExitCode = 247;
// The door could not start (its log, its folder or its connection): the caller has been told
// in a line and the sysop in the log, so there is nothing more to say.
inline constexpr int kDoorStartFailureExitCode = 250;

struct HostError {
  std::string message;
  int exitStatus = 0;
  // A word of the command line that was not understood: the usage text follows the message.
  bool showUsage = false;

  static HostError BadCommandLine(std::string message) {
    return {std::move(message), kBadCommandLineExitCode};
  }
  static HostError BadCommandLineAndUsage(std::string message) {
    return {std::move(message), kBadCommandLineExitCode, true};
  }
  static HostError NoDisplay(std::string message) {
    return {std::move(message), kDisplayLostExitCode};
  }
  static HostError SnapshotFailure(std::string message) {
    return {std::move(message), kSnapshotFailureExitCode};
  }
  static HostError RecordingFailure(std::string message) {
    return {std::move(message), kRecordingFailureExitCode};
  }
  static HostError DoorStartFailure() { return {{}, kDoorStartFailureExitCode}; }

  explicit operator bool() const { return exitStatus != 0; }
  // The line as the standard error shows it, without its newline.
  std::string Line() const { return "zdnapp: " + message; }
};

}  // namespace zdn

// SPDX-License-Identifier: MIT
// What went wrong on the host's side of a run (the command line, the key script, the display,
// a snapshot): the one line the user is shown after "zdnapp: " (none when the user has been
// told already), and the status the run ends with. A default HostError is no error at all.
#pragma once

#include <string>
#include <utility>

#include "machine/dos/exit_status.h"

namespace zdn {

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

// SPDX-License-Identifier: MIT
// zdnapp: the ZaRDoNi application generator on an emulated PC.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "displays/recorder/gif_recorder.h"
#include "host/command_line.h"
#include "host/display_registry.h"
#include "host/host_error.h"
#include "host/key_script_file.h"
#include "host/recording_file.h"
#include "host/script_player.h"
#include "host/snapshot.h"
#include "host/usage_text.h"
#include "machine/dos/console.h"
#include "machine/dos/exit_chain.h"
#include "machine/hardware/machine.h"
#include "machine/seam/ending_signals.h"
#include "machine/seam/host_output.h"
#include "program/flow/driver.h"
#include "program/questionnaire/application_file.h"

namespace {

// A host-side failure before the program started: its line, then the usage when it asks for
// it; the run ends with its status.
int Report(const zdn::HostError& error) {
  if (!error.message.empty()) std::fprintf(stderr, "%s\n", error.Line().c_str());
  if (error.showUsage) std::fputs(zdn::UsageText().c_str(), stderr);
  return error.exitStatus;
}

// --help and --version: a text that did not reach the standard output ends with the error's
// number, as a failed write of the program does.
zdn::HostError Show(const std::string& text, const char* what) {
  const int failure = zdn::WriteAll(STDOUT_FILENO, text);
  if (failure == 0) return {};
  return {std::string("cannot write the ") + what +
              " to the standard output: " + (failure > 0 ? std::strerror(failure) : "short write"),
          failure > 0 ? failure : zdn::kShortWriteError};
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe on the standard output is a write error like any other, not a signal; so is
  // a file size limit, which the application file's writer reports and cleans up after.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  const zdn::CommandLine commandLine = zdn::ParseCommandLine(argc, argv);
  if (commandLine.error) return Report(commandLine.error);
  const zdn::Options& options = commandLine.options;
  if (options.help || options.version) {
    const zdn::HostError error =
        options.help ? Show(zdn::UsageText(), "help") : Show(zdn::VersionText(), "version");
    return error ? Report(error) : 0;
  }

  std::vector<zdn::ScriptToken> tokens;
  if (options.keys) {
    zdn::KeyScriptFile script = zdn::LoadKeyScript(*options.keys);
    if (script.error) return Report(script.error);
    tokens = std::move(script.tokens);
  }
  if (options.snapshots) {
    if (const zdn::HostError error = zdn::PrepareSnapshotFolder(*options.snapshots))
      return Report(error);
  }
  zdn::RecordingFile recordingFile;
  if (options.record) {
    if (const zdn::HostError error = recordingFile.Open(*options.record)) return Report(error);
  }
  zdn::RemoveStaleApplicationFileTemporaries();

  zdn::DisplayOpening opening = zdn::OpenDisplay(options);
  if (opening.error) return Report(opening.error);

  // A time limit's SIGTERM, say, on the display whose row asks for it.
  std::optional<zdn::EndingSignalsAsk> endingAsked;
  if (options.display->signalsAskToEnd) endingAsked.emplace();

  zdn::ResetMachine(opening.clock);
  zdn::pc.display = opening.display.get();
  // The recorder sees every frame beside the display, on either clock.
  std::optional<zdn::GifRecorder> recorder;
  if (options.record) zdn::pc.clock.SetFrameHook(&recorder.emplace(zdn::pc));
  auto writeSnapshot = [&options](const std::string& name) {
    if (!options.snapshots) return;
    if (const zdn::HostError error =
            zdn::WriteSnapshot(*options.snapshots, name, zdn::pc, zdn::CurrentAttribute())) {
      zdn::EndRun(error.exitStatus, error.Line());
    }
  };
  zdn::ScriptPlayer player(std::move(tokens), writeSnapshot);
  zdn::pc.script = &player;

  zdn::ProgramTermination end;
  try {
    // Memory that runs out is the run-time error it was on DOS, and ends the run the same way.
    try {
      zdn::RunProgram();
    } catch (const std::bad_alloc&) {
      zdn::RunTimeErrorExit(zdn::kOutOfMemory, "out of memory");
    }
  } catch (zdn::ProgramTermination& termination) {
    end = std::move(termination);
  }

  const bool outputShown =
      opening.display->NoteEnd(end.exitCode, end.standardOutputText, end.standardErrorLine);
  opening.display->Stop(zdn::pc);
  // A run that ended well ends with a failure of its own files; another keeps its own status,
  // and its own message comes first.
  auto addFailure = [&end](const zdn::HostError& error) {
    if (end.exitCode == 0) end.exitCode = error.exitStatus;
    if (!end.standardErrorLine.empty()) end.standardErrorLine += "\n";
    end.standardErrorLine += error.Line();
  };
  if (recorder) {
    zdn::pc.clock.SetFrameHook(nullptr);
    const std::string gif = recorder->Finish(zdn::pc.clock.Now());
    if (gif.empty())
      addFailure(recordingFile.CannotWrite(recorder->Error()));
    else if (const zdn::HostError error = recordingFile.Write(gif))
      addFailure(error);
  }
  // After a snapshot that could not be written, the exit snapshot would most likely fail the
  // same way: its message would only repeat the first.
  if (options.snapshots && end.exitCode != zdn::kSnapshotFailureExitCode) {
    if (const zdn::HostError error =
            zdn::WriteSnapshot(*options.snapshots, "exit", zdn::pc, zdn::CurrentAttribute()))
      addFailure(error);
  }
  if (!outputShown) zdn::WriteAll(STDOUT_FILENO, end.standardOutputText);
  if (!end.standardErrorLine.empty()) zdn::WriteAll(STDERR_FILENO, end.standardErrorLine + "\n");
  endingAsked.reset();
  zdn::EndBySignalAsked();
  return end.exitCode;
}

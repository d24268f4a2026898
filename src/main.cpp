// zdnapp: the ZaRDoNi application generator on an emulated PC.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "flow/driver.h"
#include "host/command_line.h"
#include "host/display_factory.h"
#include "host/key_script.h"
#include "host/key_script_file.h"
#include "host/message_text.h"
#include "host/script_player.h"
#include "host/snapshot.h"
#include "machine/console.h"
#include "machine/exit_chain.h"
#include "machine/host_output.h"
#include "machine/machine.h"
#include "questionnaire/application_file.h"

namespace {

constexpr int kUsageExitCode = 2;
// No display could be opened for the run (no video display for a window, no terminal).
constexpr int kNoDisplayExitCode = 248;

int Refuse(const std::string& message, bool showUsage) {
  std::fprintf(stderr, "zdnapp: %s\n", message.c_str());
  if (showUsage) std::fputs(zdn::UsageText().c_str(), stderr);
  return kUsageExitCode;
}

int SnapshotFailure(const std::string& message) {
  std::fprintf(stderr, "zdnapp: %s\n", message.c_str());
  return zdn::kSnapshotFailureExitCode;
}

// --help and --version: a text that did not reach the standard output ends with the error's
// number, as a failed write of the program does.
int Show(const std::string& text, const char* what) {
  const int failure = zdn::WriteAll(STDOUT_FILENO, text);
  if (failure == 0) return 0;
  const int code = failure > 0 ? failure : zdn::kShortWriteError;
  std::fprintf(stderr, "zdnapp: cannot write the %s to the standard output: %s\n", what,
               failure > 0 ? std::strerror(failure) : "short write");
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe on the standard output is a write error like any other, not a signal; so is
  // a file size limit, which the application file's writer reports and cleans up after.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  const zdn::CommandLine commandLine = zdn::ParseCommandLine(argc, argv);
  if (!commandLine.error.empty()) return Refuse(commandLine.error, true);
  const zdn::Options& options = commandLine.options;
  if (options.help) return Show(zdn::UsageText(), "help");
  if (options.version) return Show(zdn::VersionText(), "version");

  std::vector<zdn::ScriptToken> tokens;
  if (options.keys) {
    const zdn::KeyScriptText file = zdn::ReadKeyScriptFile(*options.keys);
    if (!file.error.empty()) return Refuse(file.error, false);
    zdn::KeyScript script = zdn::ParseKeyScript(file.text);
    if (script.error)
      return Refuse(zdn::PrintableText(options.keys->native()) + ": " + script.error->Describe(),
                    false);
    tokens = std::move(script.tokens);
  }
  if (options.snapshots) {
    if (const std::string error = zdn::PrepareSnapshotFolder(*options.snapshots); !error.empty())
      return SnapshotFailure(error);
  }
  zdn::RemoveStaleApplicationFileTemporaries();

  zdn::DisplayOpening opening = zdn::OpenDisplay(options);
  if (!opening.display) {
    if (opening.badCommandLine) return Refuse(opening.error, false);
    std::fprintf(stderr, "zdnapp: %s\n", opening.error.c_str());
    return kNoDisplayExitCode;
  }

  zdn::ResetMachine(opening.clock);
  zdn::pc.display = opening.display.get();
  auto writeSnapshot = [&options](const std::string& name) {
    if (!options.snapshots) return;
    const std::string error =
        zdn::WriteSnapshot(*options.snapshots, name, zdn::pc, zdn::CurrentAttribute());
    if (!error.empty()) {
      zdn::RunExitSteps();
      throw zdn::ProgramTermination{zdn::kSnapshotFailureExitCode, {}, "zdnapp: " + error};
    }
  };
  zdn::ScriptPlayer player(std::move(tokens), writeSnapshot);
  zdn::pc.script = &player;

  zdn::ProgramTermination end;
  try {
    zdn::RunProgram();
  } catch (zdn::ProgramTermination& termination) {
    end = std::move(termination);
  } catch (const std::bad_alloc&) {
    zdn::RunExitSteps();
    end = {zdn::kOutOfMemory, zdn::RunTimeErrorText(zdn::kOutOfMemory, zdn::CodeLocation::Here()),
           "zdnapp: out of memory"};
  }

  opening.display->Stop(zdn::pc);
  // After a snapshot that could not be written, the exit snapshot would most likely fail the
  // same way: its message would only repeat the first.
  if (options.snapshots && end.exitCode != zdn::kSnapshotFailureExitCode) {
    const std::string error =
        zdn::WriteSnapshot(*options.snapshots, "exit", zdn::pc, zdn::CurrentAttribute());
    // A run that ended well ends with the snapshot's failure; another keeps its own status,
    // and its own message comes first.
    if (!error.empty()) {
      if (end.exitCode == 0) end.exitCode = zdn::kSnapshotFailureExitCode;
      if (!end.standardErrorLine.empty()) end.standardErrorLine += "\n";
      end.standardErrorLine += "zdnapp: " + error;
    }
  }
  zdn::WriteAll(STDOUT_FILENO, end.standardOutputText);
  if (!end.standardErrorLine.empty()) zdn::WriteAll(STDERR_FILENO, end.standardErrorLine + "\n");
  return end.exitCode;
}

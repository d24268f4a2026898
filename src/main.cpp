// zdnapp: the ZaRDoNi application generator on an emulated PC.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

#include "flow/driver.h"
#include "host/command_line.h"
#include "host/display_factory.h"
#include "host/key_script.h"
#include "host/script_player.h"
#include "host/snapshot.h"
#include "machine/console.h"
#include "machine/exit_chain.h"
#include "machine/host_output.h"
#include "machine/machine.h"

namespace {

constexpr int kUsageExitCode = 2;

int Refuse(const std::string& message, bool showUsage) {
  std::fprintf(stderr, "zdnapp: %s\n", message.c_str());
  if (showUsage) std::fputs(zdn::UsageText().c_str(), stderr);
  return kUsageExitCode;
}

// A snapshot folder is made if it is missing, and must take files.
std::string PrepareSnapshotFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "cannot make the snapshot folder " + folder.string() + ": " + error.message();
  if (!std::filesystem::is_directory(folder))
    return "the snapshot folder " + folder.string() + " is not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "cannot write into the snapshot folder " + folder.string() + ": " + std::strerror(errno);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe on the standard output is a write error like any other, not a signal.
  std::signal(SIGPIPE, SIG_IGN);

  const zdn::CommandLine commandLine = zdn::ParseCommandLine(argc, argv);
  if (!commandLine.error.empty()) return Refuse(commandLine.error, true);
  const zdn::Options& options = commandLine.options;
  if (options.help) {
    std::fputs(zdn::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(zdn::VersionText().c_str(), stdout);
    return 0;
  }

  std::vector<zdn::ScriptToken> tokens;
  if (options.keys) {
    std::ifstream in(*options.keys, std::ios::binary);
    if (!in)
      return Refuse(
          "cannot read the key script " + options.keys->string() + ": " + std::strerror(errno),
          false);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    zdn::KeyScript script = zdn::ParseKeyScript(text);
    if (script.error)
      return Refuse(options.keys->string() + ": " + script.error->Describe(), false);
    tokens = std::move(script.tokens);
  }
  if (options.snapshots) {
    if (const std::string error = PrepareSnapshotFolder(*options.snapshots); !error.empty())
      return Refuse(error, false);
  }

  zdn::DisplayOpening opening = zdn::OpenDisplay(options);
  if (!opening.display) {
    Refuse(opening.error, false);
    return opening.failureCode;
  }

  zdn::ResetMachine(opening.clock);
  zdn::pc.display = opening.display.get();
  auto writeSnapshot = [&options](const std::string& name) {
    if (!options.snapshots) return;
    const std::string error =
        zdn::WriteSnapshot(*options.snapshots, name, zdn::pc, zdn::CurrentAttribute());
    if (!error.empty()) {
      zdn::RunExitSteps();
      throw zdn::ProgramTermination{kUsageExitCode, {}, "zdnapp: " + error};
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
  if (options.snapshots) {
    const std::string error =
        zdn::WriteSnapshot(*options.snapshots, "exit", zdn::pc, zdn::CurrentAttribute());
    if (!error.empty() && end.standardErrorLine.empty()) end.standardErrorLine = "zdnapp: " + error;
  }
  zdn::WriteAll(STDOUT_FILENO, end.standardOutputText);
  if (!end.standardErrorLine.empty()) zdn::WriteAll(STDERR_FILENO, end.standardErrorLine + "\n");
  return end.exitCode;
}

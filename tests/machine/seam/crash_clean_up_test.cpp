// SPDX-License-Identifier: MIT
// Every way the process ends at once removes the file writer's temporary and runs the
// display's step to give back what it changed, then ends as it would have without them.
#include "machine/seam/crash_clean_up.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <ostream>
#include <string>

#include "machine/dos/exit_status.h"
#include "machine/dos/text_file.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;

int stepPipe = -1;

void GiveBackStepRan() {
  const char byte = 'G';
  [[maybe_unused]] const ssize_t written = ::write(stepPipe, &byte, 1);
}

struct Way {
  const char* name;
  CrashCleanUp::Ending ending;
  bool writing;  // a temporary exists when the process ends
  void (*end)();
  int signal;  // the process ends by it; 0: by `status`
  int status;
  bool stepRuns;
};

// The address sanitizer takes SIGSEGV, SIGBUS and SIGFPE over, so the crashes here are the
// two it leaves alone.
const Way kWays[] = {
    {"IllegalInstruction", CrashCleanUp::Ending::Untouched, true, [] { ::raise(SIGILL); }, SIGILL,
     0, true},
    {"Abort", CrashCleanUp::Ending::Untouched, true, [] { std::abort(); }, SIGABRT, 0, true},
    {"Terminate", CrashCleanUp::Ending::Untouched, true, [] { std::terminate(); }, SIGABRT, 0,
     true},
    {"EndProcessNow", CrashCleanUp::Ending::Untouched, true,
     [] { EndProcessNow(kDisplayLostExitCode, "zdnapp: lost the connection to the display"); }, 0,
     kDisplayLostExitCode, true},
    // An ending signal waits while a temporary exists, so these run without one.
    {"EndingSignalAtOnce", CrashCleanUp::Ending::AtOnce, false, [] { ::raise(SIGTERM); }, SIGTERM,
     0, true},
    {"EndingSignalUntouched", CrashCleanUp::Ending::Untouched, false, [] { ::raise(SIGUSR1); },
     SIGUSR1, 0, false},
    {"IgnoredSignalStaysIgnored", CrashCleanUp::Ending::AtOnce, false,
     [] {
       ::raise(SIGHUP);
       ::_exit(7);
     },
     0, 7, false},
};

void PrintTo(const Way& way, std::ostream* out) {
  *out << way.name;
}

class CrashCleanUpTest : public ::testing::TestWithParam<Way> {};

TEST_P(CrashCleanUpTest, LeavesNoTemporaryAndEndsAsItWould) {
  const Way& way = GetParam();
  const fs::path folder = testing::FreshFolder();
  int step[2], error[2];
  ASSERT_EQ(::pipe(step), 0);
  ASSERT_EQ(::pipe(error), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::dup2(error[1], STDERR_FILENO);
    stepPipe = step[1];
    if (::chdir(folder.c_str()) != 0) ::_exit(90);
    ::signal(SIGHUP, SIG_IGN);  // as nohup leaves it
    TextFile file;
    if (way.writing) {
      CreateTextFile(file, "DW-APP.ZDN");
      WriteLine(file, "answers");
      if (PendingTemporaryFile() == nullptr) ::_exit(91);
    }
    const CrashCleanUp cleanUp(GiveBackStepRan, way.ending);
    way.end();
    ::_exit(92);
  }
  ::close(step[1]);
  ::close(error[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (way.signal != 0)
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == way.signal) << status;
  else
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == way.status) << status;

  std::string stepSeen, stderrText;
  char buffer[256];
  for (ssize_t got; (got = ::read(step[0], buffer, sizeof buffer)) > 0;)
    stepSeen.append(buffer, static_cast<std::size_t>(got));
  for (ssize_t got; (got = ::read(error[0], buffer, sizeof buffer)) > 0;)
    stderrText.append(buffer, static_cast<std::size_t>(got));
  ::close(step[0]);
  ::close(error[0]);
  EXPECT_EQ(!stepSeen.empty(), way.stepRuns);
  EXPECT_TRUE(fs::is_empty(folder)) << "no temporary, no half-written file";
  if (way.status == kDisplayLostExitCode) {
    EXPECT_EQ(stderrText, "zdnapp: lost the connection to the display\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, CrashCleanUpTest, ::testing::ValuesIn(kWays),
                         [](const auto& way) { return std::string(way.param.name); });

}  // namespace
}  // namespace zdn

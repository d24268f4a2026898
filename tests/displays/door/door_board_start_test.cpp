// SPDX-License-Identifier: MIT
// The door started as ENiGMA½ starts it: on a pty sized to the caller, in the folder of the
// program, its standard error on the caller's screen as well. A door that cannot start shows the
// caller one line of its own and gives the sysop the reason; without --output-dir the
// applications go to the sysop's data folder, not beside the program.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_zdnapp.h"

namespace zdn::testing {
namespace {

namespace fs = std::filesystem;

struct BoardRun {
  std::string screen;  // every byte the caller's pty got, its carriage returns left out
  int exitCode = -1;
};

BoardRun StartOnPty(const std::vector<std::string>& arguments,
                    const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  std::vector<std::string> command = {ZDNAPP_PATH, "--display=door"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    if (::chdir(fs::path(ZDNAPP_PATH).parent_path().c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  BoardRun run;
  if (child < 0) return run;
  // Until the door has gone and its pty with it (EIO), or for as long as a run may take.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < giveUp) {
    pollfd polled{master, POLLIN, 0};
    if (::poll(&polled, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    for (char c : std::string_view(buffer, static_cast<std::size_t>(got)))
      if (c != '\r') run.screen += c;
  }
  int status = 0;
  if (::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ::close(master);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// A folder that is not the door's user's: as root, one given away; otherwise the root folder.
fs::path AnotherUsersFolder(const fs::path& folder) {
  if (::geteuid() != 0) return "/";
  const fs::path theirs = folder / "theirs";
  fs::create_directories(theirs);
  EXPECT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  return theirs;
}

TEST(DoorBoardStartTest, AFailureShowsTheCallerOneLineAndTheSysopTheReason) {
  struct Failure {
    const char* name;
    std::vector<std::string> (*arguments)(const fs::path& folder);
    const char* logged;  // in the log; nullptr when the log itself failed (the system log has it)
  };
  const Failure failures[] = {
      {"the log in a missing folder",
       [](const fs::path& folder) {
         return std::vector<std::string>{"--log=" + (folder / "missing" / "zdnapp.log").string(),
                                         "--output-dir=" + (folder / "out").string()};
       },
       nullptr},
      {"an output folder that cannot be made",
       [](const fs::path& folder) {
         std::ofstream(folder / "file") << "not a folder";
         return std::vector<std::string>{"--log=" + (folder / "log").string(),
                                         "--output-dir=" + (folder / "file" / "out").string()};
       },
       "cannot start: cannot make the output folder"},
      {"another user's output folder",
       [](const fs::path& folder) {
         return std::vector<std::string>{"--log=" + (folder / "log").string(),
                                         "--output-dir=" + AnotherUsersFolder(folder).string()};
       },
       "cannot start: the output folder "},
      {"a connection that is not open",
       [](const fs::path& folder) {
         return std::vector<std::string>{"--log=" + (folder / "log").string(), "--io=fd:99",
                                         "--output-dir=" + (folder / "out").string()};
       },
       "cannot start: the door's connection fd:99 is no open descriptor"},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.name);
    const fs::path folder = FreshFolder();
    const BoardRun run = StartOnPty(failure.arguments(folder));
    EXPECT_EQ(run.exitCode, 250);
    EXPECT_EQ(run.screen, "\nThe application door cannot start; the sysop has been told.\n");
    if (failure.logged != nullptr) {
      EXPECT_NE(ReadFileBytes(folder / "log").find(failure.logged), std::string::npos)
          << ReadFileBytes(folder / "log");
    }
    EXPECT_FALSE(fs::exists(folder / "out")) << "nothing made for a door that did not start";
  }
}

TEST(DoorBoardStartTest, WithoutAnOutputFolderApplicationsGoToTheSysopsDataFolder) {
  const fs::path folder = FreshFolder();
  const fs::path expected = folder / "data" / "zdnapp" / "applications";
  const BoardRun run = StartOnPty({"--time=0", "--log=" + (folder / "log").string()},
                                  {{"XDG_DATA_HOME", (folder / "data").string()}});
  EXPECT_EQ(run.exitCode, 252);
  const std::string log = ReadFileBytes(folder / "log");
  EXPECT_NE(log.find("; applications go under " + expected.string() + "\n"), std::string::npos)
      << log;
  for (const fs::path& made : {expected.parent_path(), expected}) {
    struct stat status {};
    ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
    EXPECT_EQ(status.st_mode & 07777, 0750u) << made;
  }
}

}  // namespace
}  // namespace zdn::testing

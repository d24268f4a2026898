// SPDX-License-Identifier: MIT
// The door started as ENiGMA½ starts it: on a pty sized to the caller, in the folder of the
// program, its standard error on the caller's screen as well. A door that cannot start shows the
// caller one line of its own and gives the sysop the reason; without --output-dir the
// applications go to the sysop's data folder, not beside the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "displays/door/board_start.h"
#include "support/run_zdnapp.h"

namespace zdn::testing {
namespace {

namespace fs = std::filesystem;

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
    const BoardRun run = StartOnPty(DoorCommand(failure.arguments(folder)));
    EXPECT_EQ(run.exitCode, 250);
    EXPECT_EQ(run.screen, "\nThe application door cannot start; the sysop has been told.\n");
    if (failure.logged != nullptr) {
      EXPECT_NE(ReadFileBytes(folder / "log").find(failure.logged), std::string::npos)
          << ReadFileBytes(folder / "log");
    }
    EXPECT_FALSE(fs::exists(folder / "out")) << "nothing made for a door that did not start";
  }
}

// The reason a log cannot be opened goes to the system log. The door runs with a system log of
// the test's own: in a mount namespace of its own, /dev/log is a socket the test reads.
TEST(DoorBoardStartTest, TheSystemLogHasTheReasonWhenTheLogCannotBeOpened) {
  const int systemLog = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int caller[2];
  ASSERT_GE(systemLog, 0);
  ASSERT_EQ(::pipe2(caller, O_CLOEXEC), 0);
  constexpr int kNoNamespace = 125;
  const pid_t child = ::fork();
  if (child == 0) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/dev/log");
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", "/dev", "tmpfs", 0, nullptr) != 0 ||
        ::bind(systemLog, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
      ::_exit(kNoNamespace);
    ::dup2(caller[1], STDOUT_FILENO);
    std::vector<std::string> command =
        DoorCommand({"--node=4", "--log=/nonexistent/zdnapp.log", "--output-dir=/nonexistent"});
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(caller[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) {
    ::close(systemLog);
    ::close(caller[0]);
    GTEST_SKIP() << "no mount namespace of its own for the door here (needs root)";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 250) << status;
  char said[200] = {};
  EXPECT_GT(::read(caller[0], said, sizeof said - 1), 0);
  EXPECT_STREQ(said, "\r\nThe application door cannot start; the sysop has been told.\r\n");
  char message[2048] = {};
  pollfd polled{systemLog, POLLIN, 0};
  ASSERT_EQ(::poll(&polled, 1, 10'000), 1) << "nothing in the system log";
  ASSERT_GT(::recv(systemLog, message, sizeof message - 1, 0), 0);
  EXPECT_NE(std::string(message).find(
                "zdnapp[" + std::to_string(child) +
                "]: node 4 -: cannot start: cannot open the log /nonexistent/zdnapp.log: No such "
                "file or directory"),
            std::string::npos)
      << message;
  ::close(systemLog);
  ::close(caller[0]);
}

TEST(DoorBoardStartTest, WithoutAnOutputFolderApplicationsGoToTheSysopsDataFolder) {
  const fs::path folder = FreshFolder();
  const fs::path expected = folder / "data" / "zdnapp" / "applications";
  const BoardRun run = StartOnPty(DoorCommand({"--time=0", "--log=" + (folder / "log").string()}),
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

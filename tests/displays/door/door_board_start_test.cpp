// SPDX-License-Identifier: MIT
// The door started as ENiGMA½ starts it: on a pty sized to the caller, in the folder of the
// program, its standard error on the caller's screen as well. A door that cannot start shows the
// caller one line of its own and gives the sysop the reason; without --output-dir the
// applications go to the sysop's data folder, not beside the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

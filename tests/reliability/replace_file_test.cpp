// SPDX-License-Identifier: MIT
// An earlier application file of the same name, through the whole program: replaced with no
// more change than needed, written in place where the folder takes no new file, and kept
// whole when the new one cannot be written. Leftovers of killed runs are cleared at start.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "reliability/whole_run.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;
using testing::FileEntry;
using testing::Sandbox;
using testing::Tree;
using testing::TreeOf;

constexpr uid_t kNobody = 65534;
constexpr char kName[] = "DW-APP.ZDN";

void WriteFile(const fs::path& path, const std::string& bytes, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << bytes;
  ::chmod(path.c_str(), mode);
}

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// The file of a run with every answer empty and the tag "dw".
const std::string& FreshFile() {
  static const std::string file = [] {
    Sandbox box;
    const auto run = RunInSandbox(box, {.keyScript = testing::EnterAnswersRun(false, R"("dw")")});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    return testing::ReadFileBytes(box.Work() / kName);
  }();
  return file;
}

TEST(ReplaceFileTest, TheEarlierFilesPermissionsAreKept) {
  Sandbox box;
  WriteFile(box.Work() / kName, "earlier", 0600);
  const auto run = RunInSandbox(box, {.keyScript = testing::EnterAnswersRun(false, R"("dw")")});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(testing::ReadFileBytes(box.Work() / kName), FreshFile());
  EXPECT_EQ(ModeOf(box.Work() / kName), 0600u);
}

TEST(ReplaceFileTest, AFolderThatTakesNoNewFileGetsTheFileWrittenInPlace) {
  Sandbox box;
  // Longer than the new file, so that a missing cut would show.
  WriteFile(box.Work() / kName, std::string(20'000, 'e'), 0640);
  const bool root = ::geteuid() == 0;
  fs::path program;
  if (root) {
    // The superuser writes into any folder: the run goes as someone who owns only the file.
    // That one may not reach the build tree (a clone under a home folder of mode 0700), so it
    // runs a copy of the program in the sandbox.
    const fs::path base = box.Work().parent_path();
    for (fs::path above = base.parent_path(); above != above.parent_path();
         above = above.parent_path())
      if ((fs::status(above).permissions() & fs::perms::others_exec) == fs::perms::none)
        GTEST_SKIP() << "others may not enter " << above << ", which holds the sandbox";
    ASSERT_EQ(::chown((box.Work() / kName).c_str(), kNobody, kNobody), 0);
    fs::permissions(base, fs::perms(0755));
    fs::permissions(box.Io(), fs::perms(0777));
    program = box.Io() / "zdnapp";
    fs::copy_file(ZDNAPP_PATH, program);
    fs::permissions(program, fs::perms(0755));
  }
  fs::permissions(box.Work(), fs::perms(0555));
  const auto run =
      RunInSandbox(box, {.keyScript = testing::EnterAnswersRun(false, R"("dw")"),
                         .inChild =
                             [root] {
                               if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                                 ::_exit(125);
                             },
                         .program = program});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(TreeOf(box.Work()), (Tree{{kName, FileEntry(FreshFile())}}));
  EXPECT_EQ(ModeOf(box.Work() / kName), 0640u);
}

TEST(ReplaceFileTest, AFileSizeLimitEndsWithItsErrorAndLosesNothing) {
  Sandbox box;
  WriteFile(box.Work() / kName, "old");
  const auto run =
      RunInSandbox(box, {.keyScript = testing::EnterAnswersRun(false, R"("dw")"), .inChild = [] {
                           // As a shell leaves it: the signal at its default, which would end the
                           // process.
                           std::signal(SIGXFSZ, SIG_DFL);
                           const rlimit limit{1024, 1024};
                           ::setrlimit(RLIMIT_FSIZE, &limit);
                         }});
  EXPECT_EQ(run.exitCode, 27);
  EXPECT_NE(run.standardOutput.find("Runtime error 027 at "), std::string::npos)
      << run.standardOutput;
  EXPECT_EQ(run.standardError, "zdnapp: cannot write DW-APP.ZDN: File too large\n");
  EXPECT_EQ(TreeOf(box.Work()), (Tree{{kName, FileEntry("old")}})) << "no temporary left";
}

TEST(ReplaceFileTest, TemporariesThatNoRunningProcessHoldsAreRemovedAtStart) {
  Sandbox box;
  WriteFile(box.Work() / ".DW-APP.ZDN.a1B2c3", "Real Name: left by a killed run");
  WriteFile(box.Work() / ".-APP.ZDN.zzzzzz", "from an empty tag");
  // Held: a run still writing it.
  WriteFile(box.Work() / ".NJ-APP.ZDN.Q9w8E7", "being written");
  const int held = ::open((box.Work() / ".NJ-APP.ZDN.Q9w8E7").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // Not of our naming, or not a plain file.
  WriteFile(box.Work() / ".DW-APP.ZDN.short", "x");
  WriteFile(box.Work() / "DW-APP.ZDN.a1B2c3", "x");
  WriteFile(box.Outside() / "target", "x");
  fs::create_symlink("../outside/target", box.Work() / ".LN-APP.ZDN.abcdef");
  fs::create_directory(box.Work() / ".FD-APP.ZDN.abcdef");
  Tree expected = TreeOf(box.Work());
  expected.erase(".DW-APP.ZDN.a1B2c3");
  expected.erase(".-APP.ZDN.zzzzzz");

  const auto run = RunInSandbox(box, {.keyScript = "Enter Down Down Enter"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(TreeOf(box.Work()), expected);
  EXPECT_EQ(testing::ReadFileBytes(box.Outside() / "target"), "x");
  ::close(held);
}

}  // namespace
}  // namespace zdn

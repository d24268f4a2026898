// SPDX-License-Identifier: MIT
// Snapshot files through the whole program: never written through a link or into another
// user's folder, never left half written, and a snapshot that cannot be written ends the run
// with status 249.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_zdnapp.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;
using testing::RunZdnapp;

constexpr char kQuitRun[] = "snap:title Enter Down Down Enter";
constexpr uid_t kNobody = 65534;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SnapshotFileTest, ALinkInTheFolderIsReplacedNotFollowed) {
  const fs::path work = RunZdnapp({.keyScript = "", .snapshots = false}).workFolder;
  fs::create_directories(work / "snaps");
  std::ofstream(work / "victim.txt") << "notes";
  fs::create_symlink(work / "victim.txt", work / "snaps" / "title.json");
  fs::create_symlink(work / "victim.txt", work / "snaps" / "exit.png");

  const auto run = RunZdnapp({.keyScript = kQuitRun, .workFolder = work});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(testing::ReadFileBytes(work / "victim.txt"), "notes");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(work / "snaps" / "title.json")));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(work / "snaps" / "exit.png")));
  EXPECT_TRUE(testing::LoadSnapshot(run.snapshotFolder, "title"));
}

TEST(SnapshotFileTest, AFolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a folder away";
  const fs::path work = RunZdnapp({.keyScript = "", .snapshots = false}).workFolder;
  fs::create_directories(work / "snaps");
  ASSERT_EQ(::chown((work / "snaps").c_str(), kNobody, kNobody), 0);

  const auto run = RunZdnapp({.keyScript = kQuitRun, .workFolder = work});
  EXPECT_EQ(run.exitCode, 249);
  EXPECT_EQ(run.standardError, "zdnapp: the snapshot folder " + (work / "snaps").string() +
                                   " belongs to another user\n");
  EXPECT_EQ(run.standardOutput, "") << "the program did not start";
  EXPECT_TRUE(fs::is_empty(work / "snaps"));
}

TEST(SnapshotFileTest, ASnapshotThatCannotBeWrittenEnds249AndLeavesNothingHalfWritten) {
  // 64000 bytes of frame buffer do not fit under a file size limit of 8 KiB.
  const auto run = RunZdnapp({.keyScript = kQuitRun, .inChild = [] {
                                const rlimit limit{8192, 8192};
                                ::setrlimit(RLIMIT_FSIZE, &limit);
                              }});
  EXPECT_EQ(run.exitCode, 249);
  EXPECT_EQ(
      run.standardError,
      "zdnapp: cannot write " + (run.snapshotFolder / "title.raw").string() + ": File too large\n");
  // Nothing of the title's (its JSON would have fitted), and no temporary.
  EXPECT_EQ(Names(run.snapshotFolder), std::vector<std::string>{});
}

TEST(SnapshotFileTest, AnUnusableFolderEnds249) {
  const auto run = RunZdnapp({.keyScript = "Enter",
                              .extraArguments = {"--snapshots=/proc/version/x"},
                              .snapshots = false});
  EXPECT_EQ(run.exitCode, 249);
  EXPECT_TRUE(run.standardError.starts_with("zdnapp: cannot make the snapshot folder "))
      << run.standardError;
}

}  // namespace
}  // namespace zdn

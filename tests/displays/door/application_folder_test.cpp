// SPDX-License-Identifier: MIT
// The folder each caller's application goes into: what killed doors left in the output folder
// is taken away, what a running door holds or a caller finished is not, and another user's
// output folder is refused.
#include "displays/door/application_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace zdn {
namespace {

namespace fs = std::filesystem;

class OutputFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("zdn-app-folder-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    fs::create_directories(base_);
  }
  void TearDown() override { fs::remove_all(base_); }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(base_))
      names.insert(entry.path().filename().string());
    return names;
  }

  fs::path base_;
};

TEST_F(OutputFolderTest, TakesAwayWhatKilledDoorsLeftAndNothingElse) {
  const std::string killedWhileWriting = "20260101-000000-node1-A";
  const std::string killedBeforeWriting = "20260101-000000-node2-B";
  const std::string running = "20260101-000000-node3-C";
  const std::string finished = "20260101-000000-node4-D";
  for (const std::string& name :
       {killedWhileWriting, killedBeforeWriting, running, finished, std::string("someone-elses")})
    fs::create_directory(base_ / name);
  std::ofstream(base_ / killedWhileWriting / ".DW-APP.ZDN.a1B2c3") << "half";
  std::ofstream(base_ / finished / "DW-APP.ZDN") << "whole";
  const int held = ::open((base_ / running).c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  const fs::path startedIn = fs::current_path();
  ApplicationFolder folder;
  ASSERT_EQ(folder.Enter(base_, 0, 7, "Joe"), "");
  EXPECT_NE(fs::current_path(), startedIn);
  const std::string mine = fs::current_path().filename().string();
  EXPECT_EQ(Names(), (std::set<std::string>{running, finished, "someone-elses", mine}));
  folder.Leave();
  EXPECT_EQ(fs::current_path(), startedIn);
  EXPECT_EQ(Names(), (std::set<std::string>{running, finished, "someone-elses"}))
      << "an empty folder is taken away at the end";
  ::close(held);
}

TEST_F(OutputFolderTest, AnotherUsersOutputFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  ASSERT_EQ(::chown(base_.c_str(), 4242, 4242), 0);
  ::chmod(base_.c_str(), 0777);
  ApplicationFolder folder;
  const std::string error = folder.Enter(base_, 0, 1, "Joe");
  EXPECT_NE(error.find("belongs to another user"), std::string::npos) << error;
  EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace zdn

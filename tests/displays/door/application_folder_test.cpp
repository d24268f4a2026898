// SPDX-License-Identifier: MIT
// The folder each caller's application goes into: its name, what killed doors left in the
// output folder taken away (and what a running door holds or a caller finished kept), and
// another user's output folder refused.
#include "displays/door/application_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "support/run_zdnapp.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;

// The test's time zone is UTC, and the one it found comes back afterwards.
class UtcZone {
 public:
  UtcZone() {
    if (const char* zone = std::getenv("TZ")) found_ = zone;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }
  ~UtcZone() {
    if (found_)
      ::setenv("TZ", found_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  UtcZone(const UtcZone&) = delete;
  UtcZone& operator=(const UtcZone&) = delete;

 private:
  std::optional<std::string> found_;
};

TEST(ApplicationFolderTest, NamesTheFolderByDateTimeNodeAndAlias) {
  const UtcZone utc;
  struct Case {
    std::time_t when;
    int node;
    const char* alias;
    const char* name;
  };
  // After January 2038 a 32-bit time_t wraps to 1901: armhf builds with 64-bit time for this.
  const Case cases[] = {
      {0, 0, "Joe", "19700101-000000-node0-Joe"},
      {1'798'054'586, 3, "Joe Caller", "20261223-193626-node3-Joe_Caller"},
      {2'147'483'648, 12, "x", "20380119-031408-node12-x"},
      {4'102'444'800, 1, "", "21000101-000000-node1-caller"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplicationFolderName(c.when, c.node, c.alias), c.name) << c.when;
  }
}

class OutputFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { base_ = testing::FreshFolder(); }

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
  // Left a minute ago and more: a folder just made is never swept.
  const std::string justMade = "20260101-000000-node5-E";
  fs::create_directory(base_ / justMade);
  for (const std::string& name : {killedWhileWriting, killedBeforeWriting, running, finished}) {
    const timespec longAgo[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (base_ / name).c_str(), longAgo, 0), 0);
  }
  const int held = ::open((base_ / running).c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  const fs::path startedIn = fs::current_path();
  ApplicationFolder folder;
  ASSERT_EQ(folder.Enter(base_, 0, 7, "Joe"), "");
  EXPECT_NE(fs::current_path(), startedIn);
  const std::string mine = fs::current_path().filename().string();
  EXPECT_EQ(Names(), (std::set<std::string>{running, finished, justMade, "someone-elses", mine}));
  folder.Leave();
  EXPECT_EQ(fs::current_path(), startedIn);
  EXPECT_EQ(Names(), (std::set<std::string>{running, finished, justMade, "someone-elses"}))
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

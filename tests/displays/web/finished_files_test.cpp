// SPDX-License-Identifier: MIT
#include "displays/web/finished_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/run_zdnapp.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;

class FinishedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = testing::FreshFolder(); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  fs::path folder_;
};

TEST_F(FinishedFilesTest, ReportsEachWrittenFileOnceAndAgainWhenItChanges) {
  Write("OLD.TXT", "there before");
  FinishedFiles files(folder_);
  EXPECT_TRUE(files.Look().empty());

  // Being written: the temporary name is not offered, the file in place is.
  Write(".nj-APP.ZDN.abc123", "half");
  EXPECT_TRUE(files.Look().empty());
  fs::rename(folder_ / ".nj-APP.ZDN.abc123", folder_ / "nj-APP.ZDN");
  EXPECT_EQ(files.Look(), std::vector<std::string>{"nj-APP.ZDN"});
  EXPECT_TRUE(files.Look().empty());

  Write("nj-APP.ZDN", "written again, longer");
  EXPECT_EQ(files.Look(), std::vector<std::string>{"nj-APP.ZDN"});
}

// A tag may begin with a full stop: only the temporary's ending marks a file still written.
TEST_F(FinishedFilesTest, ANameBeginningWithAFullStopIsReportedOnceInPlace) {
  FinishedFiles files(folder_);
  Write("..X-APP.ZDN.Zq81xW", "half");
  EXPECT_TRUE(files.Look().empty());
  fs::rename(folder_ / "..X-APP.ZDN.Zq81xW", folder_ / ".X-APP.ZDN");
  EXPECT_EQ(files.Look(), std::vector<std::string>{".X-APP.ZDN"});
}

TEST(DownloadNameTest, LeadingBlanksDotsAndTildesBecomeUnderscores) {
  const std::pair<const char*, const char*> cases[] = {
      {"NJ-APP.ZDN", "NJ-APP.ZDN"}, {"-APP.ZDN", "-APP.ZDN"},
      {" _-APP.ZDN", "__-APP.ZDN"}, {"  -APP.ZDN", "__-APP.ZDN"},
      {".X-APP.ZDN", "_X-APP.ZDN"}, {". -APP.ZDN", "__-APP.ZDN"},
      {"~X-APP.ZDN", "_X-APP.ZDN"}, {"\xC2\xA0X-APP.ZDN", "_X-APP.ZDN"},  // code page 437's FFh
      {"A -APP.ZDN", "A -APP.ZDN"},  // inside the name they stay
      {"X.-APP.ZDN", "X.-APP.ZDN"},
  };
  for (const auto& [file, offered] : cases) EXPECT_EQ(DownloadName(file), offered) << file;
}

TEST_F(FinishedFilesTest, AFolderThatIsGoneReportsNothing) {
  FinishedFiles files(folder_ / "missing");
  EXPECT_TRUE(files.Look().empty());
}

}  // namespace
}  // namespace zdn

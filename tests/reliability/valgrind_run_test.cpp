// SPDX-License-Identifier: MIT
// One whole run under valgrind's memcheck: no invalid access, no use of an undefined value and
// no lost block, from the banner through the title, menu, questionnaire and closing page.
#include <gtest/gtest.h>

#include <string>

#include "reliability/whole_run.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

TEST(ValgrindRunTest, ACourierRunIsCleanUnderMemcheck) {
  testing::Sandbox box;
  const auto log = box.Io() / "memcheck.txt";
  std::string script = "Enter\nDown Enter\n";
  for (int answer = 0; answer < 17 + 12; ++answer)
    script += "\"answer " + std::to_string(answer) + "\" Enter\n";
  script += "\"vg\" Enter\nsnap:closing Enter\n";
  const auto run = RunInSandbox(
      box, {.keyScript = script,
            .wrapper = {VALGRIND_PATH, "--tool=memcheck", "--error-exitcode=99",
                        "--leak-check=full", "--errors-for-leak-kinds=definite,indirect,possible",
                        "--track-origins=yes", "--log-file=" + log.string()},
            .extraArguments = {"--snapshots=" + (box.Io() / "snaps").string()}});
  const std::string report = testing::ReadFileBytes(log);
  EXPECT_EQ(run.exitCode, 0) << report;
  EXPECT_NE(report.find("ERROR SUMMARY: 0 errors from 0 contexts"), std::string::npos) << report;
  EXPECT_NE(report.find("definitely lost: 0 bytes"), std::string::npos) << report;
  EXPECT_TRUE(std::filesystem::exists(box.Work() / "VG-APP.ZDN"));
  EXPECT_TRUE(std::filesystem::exists(box.Io() / "snaps" / "closing.json"));
}

}  // namespace
}  // namespace zdn

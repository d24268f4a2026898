// SPDX-License-Identifier: MIT
// The program where people really run it: a terminal of 80 x 24, one smaller still, and a
// slow, distant link in between (the suite's own relay, as an SSH link over a poor line).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "support/run_zdnapp.h"
#include "support/shell_command.h"
#include "support/tmux_session.h"

namespace zdn::testing {
namespace {

constexpr char kBanner[] = "Coded by: Dusk Warden.  Press Enter.";
constexpr char kMenuText[] = "ZaRDoNi Courier!";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class TmuxSizesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("tmux")) GTEST_SKIP() << "tmux is not installed";
    work_ = FreshFolder();
  }

  // The program (behind `prefix`, a relay say) in the pane; its exit code goes to "code".
  std::string Script(const std::string& prefix = {}, const std::string& options = {}) const {
    return "cd " + Quote(work_.string()) + " && " + prefix + Quote(ZDNAPP_PATH) +
           " --display=terminal --colors=256" + options + "; echo $? > code; exec sleep 600";
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(work_ / name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Ended() const { return !Read("code").empty(); }
  bool FileWritten() const {
    for (const auto& entry : std::filesystem::directory_iterator(work_))
      if (entry.path().filename().string().ends_with("-APP.ZDN") && entry.file_size() > 0)
        return true;
    return false;
  }

  std::filesystem::path work_;
};

TEST_F(TmuxSizesTest, AWholeApplicationAt80By24WithTheCursorsRowAlwaysInSight) {
  TmuxSession tmux(80, 24, Script());
  ASSERT_TRUE(tmux.WaitForText(kBanner));
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor([&] { return HasBlockSymbols(tmux.Capture()); })) << tmux.Capture();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(kMenuText)) << tmux.Capture();
  tmux.Keys({"Down", "Enter"});  // a courier: the last row of the first screen is row 25
  ASSERT_TRUE(tmux.WaitForText("Alias:")) << tmux.Capture();
  tmux.Type("Nobody");
  ASSERT_TRUE(tmux.WaitForText("Alias: Nobody")) << tmux.Capture();
  // Rows 1 to 24 of the page on the pane's 24 rows: the console cursor's own place.
  EXPECT_TRUE(tmux.WaitFor([&] {
    return tmux.Format("#{cursor_flag} #{cursor_x} #{cursor_y}") == "1 13 3";
  })) << tmux.Format("#{cursor_flag} #{cursor_x} #{cursor_y}");
  tmux.Keys({"Enter"});
  for (int answer = 2; answer <= 16; ++answer) {
    tmux.Type("a" + std::to_string(answer));
    tmux.Keys({"Enter"});
  }
  // The 17th answer is on row 25: rows 2 to 25 are shown, the title row out of sight.
  // (A frame may be caught half drawn: wait for the whole of it.)
  ASSERT_TRUE(tmux.WaitFor([&] {
    return tmux.Format("#{cursor_y}") == "23" && !Contains(tmux.Capture(), "Courier Application");
  })) << tmux.Capture();
  tmux.Type("a17");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("What type of modem do you have:")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForText("Courier Application")) << "back to rows 1 to 24";
  for (int answer = 1; answer <= 12; ++answer) {
    tmux.Type("b" + std::to_string(answer));
    tmux.Keys({"Enter"});
  }
  ASSERT_TRUE(tmux.WaitForText("(ie. DW, VC):")) << tmux.Capture();
  tmux.Type("nb");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("NB-APP.ZDN")) << tmux.Capture();
  EXPECT_TRUE(FileWritten());
  tmux.Keys({"Space"});
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); })) << tmux.Capture();
  EXPECT_EQ(Read("code"), "0\n");
}

class TmuxShortTest : public TmuxSizesTest, public ::testing::WithParamInterface<int> {};

// A tmux pane in an 80 x 24 window has 23 rows; 16 are the fewest the page is shown on.
TEST_P(TmuxShortTest, AWholeWriterApplicationWithTheCursorsRowInSight) {
  const int rows = GetParam();
  // The writer's first screen, up to its last board line (page row 25), typed ahead.
  std::ofstream(work_ / "first.keys")
      << "Enter\nwait:2500\nEnter\n\"Nightjar\" Enter \"Mara Quell\" Enter \"19\" Enter "
         "\"613\" Enter \"none so far\" Enter \"Ottawa\" Enter \"Canada\" Enter \"Sable Fox\" "
         "Enter \"Oakum\" Enter \"Brass Lantern\" Enter \"Wisp\" Enter \"Copperhead\" Enter "
         "\"The Night Shelf (613)\" Enter \"Lowtide BBS (416)\" Enter \"Gallery Nine (514)\" "
         "Enter \"Cold Iron (905)\" Enter \"The Long Room (819)\"\n";
  TmuxSession tmux(80, rows, Script({}, " --keys=first.keys"));
  ASSERT_TRUE(tmux.WaitForText(kBanner));
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("The Long Room (819)", std::chrono::seconds(60))) << tmux.Capture();
  // The cursor after the answer on the pane's last row; the title row out of sight.
  EXPECT_TRUE(tmux.WaitFor([&] {
    return tmux.Format("#{cursor_flag} #{cursor_y}") == "1 " + std::to_string(rows - 1);
  })) << tmux.Format("#{cursor_flag} #{cursor_x} #{cursor_y}")
      << "\n"
      << tmux.Capture();
  EXPECT_FALSE(Contains(tmux.Capture(), "Writer Application")) << tmux.Capture();
  for (const char* answer :
       {"", "grade 12", "every two weeks", "486DX2-66", "16 MB", "Tseng ET4000",
        "Gravis Ultrasound", "USR Courier 14.4", "I have written reviews for two magazines",
        "and I read everything that comes out.", "I can keep to a schedule,", "I know the scene,",
        "and I would be proud to write for ZaRDoNi.", "nj"}) {
    tmux.Type(answer);
    tmux.Keys({"Enter"});
  }
  ASSERT_TRUE(tmux.WaitForText("NJ-APP.ZDN", std::chrono::seconds(60))) << tmux.Capture();
  EXPECT_TRUE(FileWritten());
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); })) << tmux.Capture();
  EXPECT_EQ(Read("code"), "0\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, TmuxShortTest, ::testing::Values(23, 16));

TEST_F(TmuxSizesTest, BelowThatTheClockStopsAndKeysWaitUntilThePageFits) {
  TmuxSession tmux(70, 20, Script());
  ASSERT_TRUE(tmux.WaitForText(kBanner));
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("make the terminal at least 80 x 16")) << tmux.Capture();
  // A key, then longer than the curtain takes: had the program gone on unseen, the key would
  // have passed the title, and the menu would show at once.
  tmux.Keys({"Space"});
  std::this_thread::sleep_for(std::chrono::seconds(4));
  tmux.Resize(100, 30);
  std::string first;
  ASSERT_TRUE(tmux.WaitFor([&] {
    first = tmux.Capture();
    return HasBlockSymbols(first) || Contains(first, kMenuText);
  })) << first;
  EXPECT_FALSE(Contains(first, kMenuText)) << "the program went on while it could not be seen";
  // The waiting key then passes the title.
  ASSERT_TRUE(tmux.WaitForText(kMenuText)) << tmux.Capture();
}

TEST_F(TmuxSizesTest, TheNoticeIsWrappedSoThatTheSizeItAsksForCanBeRead) {
  TmuxSession tmux(40, 20, Script());
  ASSERT_TRUE(tmux.WaitForText(kBanner));
  tmux.Keys({"Enter"});
  std::string joined;
  ASSERT_TRUE(tmux.WaitFor([&] {
    std::string screen = tmux.Capture();
    joined.clear();
    std::istringstream lines(screen);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) joined += (joined.empty() ? "" : " ") + line;
    return Contains(joined, "This terminal is 40 x 20: make the terminal at least 80 x ");
  })) << tmux.Capture();
  // Whole words on each line, the size asked for on the screen in full.
  const std::string asked = joined.substr(joined.find("at least 80 x ") + 14);
  EXPECT_TRUE(asked.size() >= 3 && std::isdigit(static_cast<unsigned char>(asked[0])) &&
              asked.back() == '.')
      << joined;
}

std::map<std::string, long> ReadStats(const std::string& text) {
  std::map<std::string, long> stats;
  std::istringstream in(text);
  std::string name;
  long value = 0;
  while (in >> name >> value) stats[name] = value;
  return stats;
}

TEST_F(TmuxSizesTest, ASlowDistantLinkGetsFewerWholeFramesAndNoBacklog) {
  // 20 KB/s, 50 ms each way: the curtain's symbol frames come to far more than the link takes,
  // and the relay, like an SSH server, takes all the program writes at once.
  TmuxSession tmux(100, 30,
                   Script(Quote(ZDN_SLOW_LINK_RELAY) + " 20000 50 " +
                          Quote((work_ / "stats").string()) + " -- "));
  ASSERT_TRUE(tmux.WaitForText(kBanner));
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor([&] { return HasBlockSymbols(tmux.Capture()); })) << tmux.Capture();
  tmux.Keys({"Space"});
  ASSERT_TRUE(tmux.WaitForText(kMenuText, std::chrono::seconds(60))) << tmux.Capture();
  tmux.Keys({"Down", "Down", "Enter"});  // Quit
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); }, std::chrono::seconds(60))) << tmux.Capture();
  EXPECT_EQ(Read("code"), "0\n");
  EXPECT_TRUE(Contains(tmux.Capture(), "Coded by:  Dusk Warden [ZaRDoNi/QX!]")) << tmux.Capture();
  const auto stats = ReadStats(Read("stats"));
  ASSERT_TRUE(stats.contains("peak_backlog")) << Read("stats");
  // About a frame at most waits on the link: a whole 100 x 30 frame of symbols in 256 colours
  // is under 40 KB; without pacing, the curtain alone piles up hundreds.
  EXPECT_LT(stats.at("peak_backlog"), 64 * 1024) << Read("stats");
}

}  // namespace
}  // namespace zdn::testing

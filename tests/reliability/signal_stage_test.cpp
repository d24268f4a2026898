// SPDX-License-Identifier: MIT
// The program in a real terminal (tmux), ended by a signal at each stage after the title (the
// terminal tests end it during the title): the terminal's settings come back as they were
// found, and no partial or temporary file is left behind. Also a paste of ten thousand
// characters arriving at once from the terminal, Ctrl+C at the banner, and the display chosen
// by itself with both standard streams redirected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_zdnapp.h"
#include "support/shell_command.h"
#include "support/tmux_session.h"

namespace zdn::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kBanner[] = "Coded by: Dusk Warden.  Press Enter.";
constexpr char kTagPrompt[] = "What two letters shall you be refered to as (ie. DW, VC):";
constexpr char kUploadLineEnd[] = "\xCD\xC4\r\n";

enum class Stage { Menu, Questionnaire, Closing };

struct StageSignal {
  const char* name;
  Stage stage;
  const char* signal;
  int number;
  friend void PrintTo(const StageSignal& c, std::ostream* out) { *out << c.name; }
};

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("tmux")) GTEST_SKIP() << "tmux is not installed";
    work_ = testing::FreshFolder();
    fs::create_directories(work_ / "work");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }

  // The pane notes the terminal's settings before and after the run, its exit code and its
  // process id, outside the program's own folder, and then stays so that it can be read.
  // `program` is the command line after the program's path, redirections included; the notes'
  // folder is $N in it.
  std::string Script(const std::string& program = "--display=terminal --colors=256") const {
    const std::string notes = Quote(work_.string());
    return "ulimit -c 0; cd " + Quote((work_ / "work").string()) + " && stty -g > " + notes +
           "/before; N=" + notes + " sh -c " +
           Quote("echo $$ > " + notes + "/pid; exec " + Quote(ZDNAPP_PATH) + " " + program) +
           "; echo $? > " + notes + "/code; stty -g > " + notes + "/after; exec sleep 600";
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(work_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Ended() const { return !Read("after").empty(); }
  // Names in the program's folder.
  std::vector<std::string> Left() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work_ / "work"))
      names.push_back(entry.path().filename().string());
    return names;
  }

  void ToMenu(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.WaitForText(kBanner)) << tmux.Capture();
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Format("#{alternate_on}") == "1"; }));
    tmux.Keys({"Space"});  // past the title
    ASSERT_TRUE(tmux.WaitForText("ZaRDoNi Courier!")) << tmux.Capture();
  }

  // Courier, every answer "aN" (the first one `alias`), up to the tag prompt.
  void ToTagPrompt(TmuxSession& tmux, const std::string& alias = "a0") {
    tmux.Keys({"Down", "Enter"});
    ASSERT_TRUE(tmux.WaitForText("Courier Application.......")) << tmux.Capture();
    tmux.Type(alias);
    tmux.Keys({"Enter"});
    for (int answer = 1; answer < 17 + 12; ++answer) {
      tmux.Type("a" + std::to_string(answer));
      tmux.Keys({"Enter"});
    }
    ASSERT_TRUE(tmux.WaitForText(kTagPrompt)) << tmux.Capture();
  }

  void ExpectTerminalGivenBack(TmuxSession& tmux) {
    EXPECT_FALSE(Read("before").empty());
    EXPECT_EQ(Read("after"), Read("before")) << "stty -g differs";
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0") << "still on the alternate screen";
    EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1") << "the cursor is hidden";
  }

  fs::path work_;
};

class SignalStageTest : public TerminalRun, public ::testing::WithParamInterface<StageSignal> {};

TEST_P(SignalStageTest, GivesTheTerminalBackAndLeavesNoPartialFile) {
  const StageSignal& c = GetParam();
  TmuxSession tmux(100, 30, Script());
  ToMenu(tmux);
  if (c.stage != Stage::Menu) {
    ToTagPrompt(tmux);
    // The tag typed but not yet entered: the last moment before the file is written.
    tmux.Type("dw");
    ASSERT_TRUE(tmux.WaitForText(std::string(kTagPrompt) + " dw")) << tmux.Capture();
  }
  if (c.stage == Stage::Closing) {
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("DW-APP.ZDN")) << tmux.Capture();
  }
  RunCommand(std::string("kill -") + c.signal + " " + Read("pid"));
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); })) << tmux.Capture();
  EXPECT_EQ(Read("code"), std::to_string(128 + c.number) + "\n");
  ExpectTerminalGivenBack(tmux);

  if (c.stage == Stage::Closing) {
    // The file was complete before the closing page showed, and stays so.
    EXPECT_EQ(Left(), std::vector<std::string>{"DW-APP.ZDN"});
    const std::string file = Read("work/DW-APP.ZDN");
    EXPECT_TRUE(file.starts_with("\r\n") && file.ends_with(kUploadLineEnd));
    EXPECT_NE(file.find("\r\nAlias: a0\r\n"), std::string::npos);
  } else {
    EXPECT_EQ(Left(), std::vector<std::string>{}) << "nothing written before the tag's Enter";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, SignalStageTest,
    ::testing::Values(StageSignal{"MenuSIGINT", Stage::Menu, "INT", 2},
                      StageSignal{"MenuSIGTERM", Stage::Menu, "TERM", 15},
                      StageSignal{"MenuSIGHUP", Stage::Menu, "HUP", 1},
                      StageSignal{"MenuSIGQUIT", Stage::Menu, "QUIT", 3},
                      StageSignal{"QuestionnaireSIGINT", Stage::Questionnaire, "INT", 2},
                      StageSignal{"QuestionnaireSIGTERM", Stage::Questionnaire, "TERM", 15},
                      StageSignal{"QuestionnaireSIGHUP", Stage::Questionnaire, "HUP", 1},
                      StageSignal{"QuestionnaireSIGQUIT", Stage::Questionnaire, "QUIT", 3},
                      StageSignal{"ClosingSIGINT", Stage::Closing, "INT", 2},
                      StageSignal{"ClosingSIGTERM", Stage::Closing, "TERM", 15},
                      StageSignal{"ClosingSIGHUP", Stage::Closing, "HUP", 1},
                      StageSignal{"ClosingSIGQUIT", Stage::Closing, "QUIT", 3}),
    [](const ::testing::TestParamInfo<StageSignal>& param) {
      return std::string(param.param.name);
    });

TEST_F(TerminalRun, APasteOfTenThousandCharactersKeepsTheFirst126) {
  std::string paste;
  for (int k = 0; k < 10'000; ++k) paste += static_cast<char>('!' + (k * 7) % 94);
  TmuxSession tmux(100, 30, Script());
  ToMenu(tmux);
  ToTagPrompt(tmux, paste);
  tmux.Type("dw");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("DW-APP.ZDN")) << tmux.Capture();
  tmux.Keys({"Space"});
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); })) << tmux.Capture();
  EXPECT_EQ(Read("code"), "0\n");
  ExpectTerminalGivenBack(tmux);
  const std::string file = Read("work/DW-APP.ZDN");
  EXPECT_NE(file.find("\r\nAlias: " + paste.substr(0, 126) + "\r\nReal Name: a1\r\n"),
            std::string::npos)
      << "the paste cut to one line, and the answers after it in their places";
}

TEST_F(TerminalRun, CtrlCAtTheBannerEndsAsCtrlBreakDoes) {
  TmuxSession tmux(100, 30, Script());
  ASSERT_TRUE(tmux.WaitForText(kBanner)) << tmux.Capture();
  tmux.Keys({"C-c"});
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); })) << tmux.Capture();
  EXPECT_EQ(Read("code"), "255\n");
  ExpectTerminalGivenBack(tmux);
}

TEST_F(TerminalRun, AutoWithBothStandardStreamsRedirectedShowsOnTheTerminal) {
  std::ofstream(work_ / "in.txt") << "\n";
  // No graphical display to be had, so that auto must find the terminal.
  TmuxSession tmux(100, 30,
                   "unset DISPLAY WAYLAND_DISPLAY; export SDL_VIDEODRIVER=x11; " +
                       Script("--colors=256 < \"$N/in.txt\" > \"$N/out.txt\""));
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Format("#{alternate_on}") == "1"; }))
      << tmux.Capture();
  tmux.Keys({"Space"});  // past the title
  ASSERT_TRUE(tmux.WaitForText("ZaRDoNi Courier!")) << tmux.Capture();
  tmux.Keys({"Down", "Down", "Enter"});  // Quit
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); })) << tmux.Capture();
  EXPECT_EQ(Read("code"), "0\n");
  EXPECT_EQ(Read("out.txt"), std::string(kBanner) + " ") << "the banner went to the file";
  ExpectTerminalGivenBack(tmux);
}

}  // namespace
}  // namespace zdn::testing

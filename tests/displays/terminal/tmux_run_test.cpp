// SPDX-License-Identifier: MIT
// The whole program in a real terminal: tmux, started by the test, runs it with the terminal
// display, types into it and reads its screen; every way out leaves the terminal as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "support/run_zdnapp.h"
#include "support/shell_command.h"
#include "support/tmux_session.h"

namespace zdn::testing {
namespace {

constexpr int kColumns = 100, kRows = 30;
// The 80 x 25 page centred on a 100 x 30 pane.
constexpr int kLeft = 10, kTop = 2;
// The banner as the pane shows it: capture-pane drops the blank at the end of a line.
constexpr char kBanner[] = "Coded by: Dusk Warden.  Press Enter.";

class TmuxRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("tmux")) GTEST_SKIP() << "tmux is not installed";
    work_ = FreshFolder();
  }

  // The pane's shell notes the terminal's settings before and after the run, the exit code,
  // and the program's process id for the signals; then it stays, so the screen can be read.
  std::string Script(const std::string& options) const {
    return "ulimit -c 0; cd " + Quote(work_.string()) + " && stty -g > before; sh -c " +
           Quote("echo $$ > pid; exec " + Quote(ZDNAPP_PATH) + " --display=terminal " + options) +
           "; echo $? > code; stty -g > after; exec sleep 600";
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(work_ / name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Ended() const { return !Read("after").empty(); }

  // The terminal as it was found: modes, normal screen, cursor shown.
  void ExpectTerminalGivenBack(TmuxSession& tmux) {
    EXPECT_FALSE(Read("before").empty());
    EXPECT_EQ(Read("after"), Read("before")) << "stty -g differs";
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0") << "still on the alternate screen";
    EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1") << "the cursor is hidden";
  }

  void StartToTitle(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.WaitForText(kBanner));
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0") << "the banner belongs to the normal screen";
    tmux.Keys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor([&] {
      return tmux.Format("#{alternate_on}") == "1" && HasBlockSymbols(tmux.Capture());
    })) << tmux.Capture();
    EXPECT_EQ(tmux.Format("#{cursor_flag}"), "0") << "no cursor over the picture";
  }

  std::filesystem::path work_;
};

TEST_F(TmuxRunTest, ACourierApplicationFromBannerToCreditLine) {
  TmuxSession tmux(kColumns, kRows, Script("--colors=24bit"));
  const std::string paneTitle = tmux.Format("#{pane_title}");
  StartToTitle(tmux);
  tmux.Keys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("ZaRDoNi Courier!")) << tmux.Capture();
  const std::string menu = tmux.Capture(true);
  EXPECT_NE(menu.find("\x1b[38;2;255;255;255mDoNi Courier!"), std::string::npos)
      << "the menu in 24-bit colour:\n"
      << menu;

  tmux.Keys({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Courier Application.......")) << tmux.Capture();
  for (int answer = 1; answer <= 17; ++answer) {
    tmux.Type("a" + std::to_string(answer));
    tmux.Keys({"Enter"});
  }
  ASSERT_TRUE(tmux.WaitForText("What type of modem do you have:")) << tmux.Capture();
  // The terminal's cursor stands at the console cursor, after the prompt on row 3.
  EXPECT_EQ(tmux.Format("#{cursor_flag} #{cursor_x} #{cursor_y}"),
            "1 " + std::to_string(kLeft + 32) + " " + std::to_string(kTop + 2));
  // The prompt's shading, in 24-bit colour. (The capture sets a colour only where it changes:
  // the blank before the W may already be in the W's.)
  const std::string shaded = tmux.Capture(true);
  const std::size_t h =
      shaded.find("W\x1b[38;2;170;170;170mh\x1b[38;2;255;255;255mat type of modem");
  ASSERT_NE(h, std::string::npos) << shaded;
  EXPECT_TRUE(shaded.substr(shaded.rfind("\x1b[38;2;", h)).starts_with("\x1b[38;2;85;85;85m"))
      << shaded;
  for (int answer = 1; answer <= 12; ++answer) {
    tmux.Type("b" + std::to_string(answer));
    tmux.Keys({"Enter"});
  }
  ASSERT_TRUE(tmux.WaitForText("What two letters shall you be refered to as (ie. DW, VC):"))
      << tmux.Capture();
  tmux.Type("dw");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("DW-APP.ZDN")) << tmux.Capture();
  bool written = false;
  for (const auto& entry : std::filesystem::directory_iterator(work_))
    if (entry.path().filename().string().ends_with("-APP.ZDN") && entry.file_size() > 0)
      written = true;
  EXPECT_TRUE(written) << "no application file in the working folder";
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "0") << "the closing page hides the cursor";

  tmux.Keys({"Space"});
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); })) << tmux.Capture();
  EXPECT_EQ(Read("code"), "0\n");
  ExpectTerminalGivenBack(tmux);
  EXPECT_EQ(tmux.Format("#{pane_title}"), paneTitle) << "a query taken for a title";
  // The banner's line, then the credit line that the run left on its page.
  EXPECT_NE(tmux.Capture().find(std::string(kBanner) + "\nCoded by:  Dusk Warden [ZaRDoNi/QX]\n"),
            std::string::npos)
      << tmux.Capture();
}

// The colour numbers of 30-37 and 40-47 that the SGR sequences of `escaped` set.
std::set<int> BasicColoursSet(const std::string& escaped) {
  std::set<int> colours;
  for (std::size_t at = escaped.find("\x1b["); at != std::string::npos;
       at = escaped.find("\x1b[", at + 1)) {
    const std::size_t end = escaped.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || escaped[end] != 'm') continue;
    std::istringstream parameters(escaped.substr(at + 2, end - at - 2));
    for (std::string parameter; std::getline(parameters, parameter, ';');)
      if (parameter.size() == 2 && (parameter[0] == '3' || parameter[0] == '4') &&
          parameter[1] <= '7')
        colours.insert(std::stoi(parameter));
  }
  return colours;
}

TEST_F(TmuxRunTest, InSixteenColoursTheVgasBrownIsNoYellow) {
  // xterm, VTE, kitty and tmux's own palette show colour 3 as a dark yellow: the title's red
  // lettering, whose edges are the VGA's brown, must not be spotted with it.
  TmuxSession tmux(kColumns, kRows, Script("--colors=16"));
  StartToTitle(tmux);
  std::string title, before;
  ASSERT_TRUE(tmux.WaitFor([&] {
    before = title;
    title = tmux.Capture(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return title == before && BasicColoursSet(title).contains(31);  // the curtain is done
  })) << title;
  const std::set<int> colours = BasicColoursSet(title);
  EXPECT_FALSE(colours.contains(33) || colours.contains(43)) << title;
}

struct WayOut {
  const char* name;
  const char* signal;  // sent with kill; null for the key
  const char* key;
  int exitCode;  // -1: any but 0
  friend void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }
};

class TmuxWayOutTest : public TmuxRunTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(TmuxWayOutTest, GivesTheTerminalBackAsItWasFound) {
  const WayOut& way = GetParam();
  TmuxSession tmux(kColumns, kRows, Script("--colors=256"));
  StartToTitle(tmux);  // the curtain is running: frames are going out
  if (way.signal != nullptr)
    RunCommand(std::string("kill -") + way.signal + " " + Read("pid"));
  else
    tmux.Keys({way.key});
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); })) << tmux.Capture();
  if (way.exitCode >= 0)
    EXPECT_EQ(Read("code"), std::to_string(way.exitCode) + "\n");
  else
    EXPECT_NE(Read("code"), "0\n");
  ExpectTerminalGivenBack(tmux);
  // The normal screen is back as it was (a sanitizer's report may have scrolled it since).
  EXPECT_NE(tmux.Capture(false, true).find(kBanner), std::string::npos) << tmux.Capture();
}

INSTANTIATE_TEST_SUITE_P(Ways, TmuxWayOutTest,
                         ::testing::Values(WayOut{"SIGTERM", "TERM", nullptr, 128 + 15},
                                           WayOut{"SIGINT", "INT", nullptr, 128 + 2},
                                           WayOut{"SIGHUP", "HUP", nullptr, 128 + 1},
                                           WayOut{"SIGQUIT", "QUIT", nullptr, 128 + 3},
                                           WayOut{"SIGSEGV", "SEGV", nullptr, -1},
                                           // Others whose default ends the process: each
                                           // gives the terminal back first.
                                           WayOut{"SIGUSR1", "USR1", nullptr, 128 + 10},
                                           WayOut{"SIGALRM", "ALRM", nullptr, 128 + 14},
                                           WayOut{"SIGXCPU", "XCPU", nullptr, -1},
                                           WayOut{"SIGRTMIN", "34", nullptr, 128 + 34},
                                           WayOut{"CtrlBreak", nullptr, "C-c", 255}),
                         [](const ::testing::TestParamInfo<WayOut>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(TmuxRunTest, InSixteenColoursTheTitleKeepsItsLightRedAndCyan) {
  TmuxSession tmux(kColumns, kRows, Script("--colors=16"));
  StartToTitle(tmux);
  // Once the curtain is down: the light red of "APPLICATIONS" (SGR 91 or 101) and the tag's
  // cyan (36, 46, 96 or 106) among the picture's cells.
  auto has = [](const std::string& text, std::initializer_list<const char*> sgrs) {
    for (const char* sgr : sgrs)
      if (text.find(std::string("\x1b[") + sgr + "m") != std::string::npos) return true;
    return false;
  };
  std::string picture;
  EXPECT_TRUE(tmux.WaitFor(
      [&] {
        picture = tmux.Capture(true);
        return has(picture, {"91", "101"}) && has(picture, {"36", "46", "96", "106"});
      },
      std::chrono::seconds(10)))
      << picture;
  tmux.Keys({"C-c"});
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); })) << tmux.Capture();
}

TEST_F(TmuxRunTest, InALocaleWithoutUtf8ThePageIsPlainAsciiAndTheUserIsTold) {
  TmuxSession tmux(kColumns, kRows,
                   "cd " + Quote(work_.string()) + " && LC_ALL=C " + Quote(ZDNAPP_PATH) +
                       " --display=terminal 2> errors; echo $? > code; stty -g > after; exec "
                       "sleep 600");
  ASSERT_TRUE(tmux.WaitForText(kBanner));
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Format("#{alternate_on}") == "1"; }));
  tmux.Keys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("ZaRDoNi Courier!")) << tmux.Capture();
  const std::string menu = tmux.Capture();
  for (char c : menu) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << menu;
  tmux.Keys({"Up", "Enter"});
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); })) << tmux.Capture();
  EXPECT_EQ(Read("code"), "0\n");
  EXPECT_NE(Read("errors").find("shown as plain ASCII"), std::string::npos) << Read("errors");
}

// The state letter of a process in /proc/PID/stat ("R" running, "S" sleeping, "T" stopped).
std::string ProcessState(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() ? "" : stat.substr(end + 2, 1);
}

TEST_F(TmuxRunTest, PutInTheBackgroundItStopsUntilBroughtBack) {
  TmuxSession tmux(kColumns, kRows,
                   "cd " + Quote(work_.string()) + " && PS1='$ ' exec bash --norc --noprofile -i");
  ASSERT_TRUE(tmux.WaitForText("$"));
  tmux.Type("sh -c " + Quote("echo $$ > pid; exec " + Quote(ZDNAPP_PATH) + " --display=terminal"));
  tmux.Keys({"Enter"});
  StartToTitle(tmux);
  tmux.Keys({"C-z"});
  ASSERT_TRUE(tmux.WaitForText("Stopped")) << tmux.Capture();
  tmux.Type("bg");
  tmux.Keys({"Enter"});
  // It may not take the terminal from the background: it stops again, and does not spin.
  const std::string pid = [&] {
    std::string text = Read("pid");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(tmux.WaitFor([&] { return ProcessState(pid) == "T"; }, std::chrono::seconds(5)))
      << "state " << ProcessState(pid) << "\n"
      << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  tmux.Type("fg; echo $? > code");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor([&] {
    return tmux.Format("#{alternate_on}") == "1" && HasBlockSymbols(tmux.Capture());
  })) << tmux.Capture();
  tmux.Keys({"C-c"});
  ASSERT_TRUE(tmux.WaitFor([&] { return !Read("code").empty(); })) << tmux.Capture();
  EXPECT_EQ(Read("code"), "255\n");
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
}

TEST_F(TmuxRunTest, WithHangUpsIgnoredTheRunEndsWhenTheTerminalGoes) {
  // As under nohup: the hang-up signal ignored, the shell waits on for the exit status.
  TmuxSession tmux(kColumns, kRows,
                   "cd " + Quote(work_.string()) + " && trap '' HUP; sh -c " +
                       Quote("echo $$ > pid; exec " + Quote(ZDNAPP_PATH) + " --display=terminal") +
                       "; echo $? > code");
  StartToTitle(tmux);
  tmux.KillPane();
  ASSERT_TRUE(tmux.WaitFor([&] { return !Read("code").empty(); }, std::chrono::seconds(10)))
      << "still running, state " << ProcessState(Read("pid").substr(0, Read("pid").size() - 1));
  EXPECT_EQ(Read("code"), "248\n");
}

TEST_F(TmuxRunTest, CtrlZSuspendsAndTheRunGoesOnAfterFg) {
  // An interactive shell with job control, as a person has.
  TmuxSession tmux(kColumns, kRows,
                   "cd " + Quote(work_.string()) + " && PS1='$ ' exec bash --norc --noprofile -i");
  ASSERT_TRUE(tmux.WaitForText("$"));
  tmux.Type("stty -g > before");
  tmux.Keys({"Enter"});
  tmux.Type(Quote(ZDNAPP_PATH) + " --display=terminal");
  tmux.Keys({"Enter"});
  StartToTitle(tmux);
  tmux.Keys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("ZaRDoNi Courier!")) << tmux.Capture();

  tmux.Keys({"C-z"});
  ASSERT_TRUE(tmux.WaitForText("Stopped")) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  tmux.Type("stty -g > during; fg");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor([&] {
    return tmux.Format("#{alternate_on}") == "1" &&
           tmux.Capture().find("ZaRDoNi Courier!") != std::string::npos;
  })) << "the menu is drawn again:\n"
      << tmux.Capture();

  tmux.Keys({"Down", "Down", "Enter"});  // Quit
  ASSERT_TRUE(tmux.WaitForText("Coded by:  Dusk Warden [ZaRDoNi/QX!]")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Format("#{alternate_on}") == "0"; }));
  tmux.Type("stty -g > after");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); }));
  EXPECT_EQ(Read("during"), Read("before"));
  ExpectTerminalGivenBack(tmux);
}

}  // namespace
}  // namespace zdn::testing

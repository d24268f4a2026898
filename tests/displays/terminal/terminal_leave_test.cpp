// SPDX-License-Identifier: MIT
// What the program leaves on the terminal at its end: under GNU screen, which has no alternate
// screen by default, a clean screen with the credit line at the top; and no end of
// synchronized output where none was begun.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/shell_command.h"
#include "support/tmux_session.h"

namespace zdn::testing {
namespace {

constexpr char kBanner[] = "Coded by: Dusk Warden.  Press Enter.";
// The credit line, as far as every way to it has it in common.
constexpr char kCreditLine[] = "Coded by:  Dusk Warden [ZaRDoNi/QX";

class TerminalLeaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    work_ = std::filesystem::temp_directory_path() /
            ("zdn-leave-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(work_);
    std::filesystem::create_directories(work_ / "screens");
    std::filesystem::permissions(work_ / "screens", std::filesystem::perms::owner_all);
    std::ofstream(work_ / "quit.keys") << "Enter\nwait:1500\nUp Enter\n";
  }
  void TearDown() override {
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }
  std::string Program() const {
    return Quote(ZDNAPP_PATH) + " --display=terminal --colors=256 --keys=quit.keys";
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(work_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Ended() const { return !Read("code").empty(); }

  std::filesystem::path work_;
};

TEST_F(TerminalLeaveTest, GnuScreenIsLeftCleanWithTheCreditLineAtTheTop) {
  if (!Installed("screen")) GTEST_SKIP() << "GNU screen is not installed (Debian package screen)";
  // Debian's own screenrc, as a user has it (the alternate screen is off); and the session ends
  // with the test's tmux pane instead of staying behind, detached.
  std::ofstream(work_ / "screenrc") << "source /etc/screenrc\nautodetach off\n";
  const std::string inner = Program() + "; echo $? > code; exec sleep 600";
  TmuxSession tmux(80, 25,
                   "cd " + Quote(work_.string()) +
                       " && SCREENDIR=" + Quote((work_ / "screens").string()) +
                       " exec screen -q -c screenrc sh -c " + Quote(inner));
  ASSERT_TRUE(tmux.WaitForText(kBanner)) << tmux.Capture();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); }, std::chrono::seconds(60))) << tmux.Capture();
  EXPECT_EQ(Read("code"), "0\n");
  std::string screen;
  ASSERT_TRUE(tmux.WaitFor([&] {
    screen = tmux.Capture();
    return screen.starts_with(kCreditLine);
  })) << screen;
  // Nothing of the last frame is left under it.
  EXPECT_EQ(screen.find_first_not_of(" \n", screen.find('\n')), std::string::npos) << screen;
}

TEST_F(TerminalLeaveTest, SynchronizedOutputIsEndedOnlyWhereItWasBegun) {
  // The bytes the program sends, as `script` logs them on their way to tmux.
  TmuxSession tmux(100, 30,
                   "cd " + Quote(work_.string()) + " && script -qfec " + Quote(Program()) +
                       " sent; echo $? > code; exec sleep 600");
  ASSERT_TRUE(tmux.WaitForText(kBanner)) << tmux.Capture();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor([&] { return Ended(); }, std::chrono::seconds(60))) << tmux.Capture();
  EXPECT_EQ(Read("code"), "0\n");
  const std::string sent = Read("sent");
  ASSERT_NE(sent.find(kCreditLine), std::string::npos) << "no whole run was logged";
  bool holding = false;
  for (std::size_t at = sent.find("\x1b[?2026"); at != std::string::npos;
       at = sent.find("\x1b[?2026", at + 1)) {
    const char mode = at + 7 < sent.size() ? sent[at + 7] : ' ';
    if (mode == 'h') holding = true;
    if (mode != 'l') continue;
    EXPECT_TRUE(holding) << "a stop of synchronized output at byte " << at << " with none begun";
    holding = false;
  }
}

}  // namespace
}  // namespace zdn::testing

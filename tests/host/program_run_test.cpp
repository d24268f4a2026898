// SPDX-License-Identifier: MIT
// The whole program, headless, from the banner to its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "support/run_zdnapp.h"

namespace zdn {
namespace {

using testing::LoadSnapshot;
using testing::RunOptions;
using testing::RunZdnapp;

// Runs the program with short key scripts and checks what each run leaves behind: its exit status,
// its two output streams and the snapshot named "exit". Most tests get all of this from RunZdnapp;
// the one for broken streams needs a shell to close or fill them. The signal test runs the program
// on a second thread and follows it through files in the work folder. The banner ends in a blank
// without a line end, and tests compare it with the whole standard output.
constexpr char kBanner[] = "Coded by: Dusk Warden.  Press Enter. ";

TEST(ProgramRunTest, QuitRunsFromBannerToCreditLine) {
  // Enough keys for the title and a menu's Down Down Enter.
  const auto run = RunZdnapp({.keyScript = "Enter Down Down Enter"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, kBanner) << "the standard output holds the banner alone";
  EXPECT_EQ(run.standardError, "");
  const auto exit = LoadSnapshot(run.snapshotFolder, "exit");
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->mode, "text");
  // The expected text is 36 characters long, the width asked for; rows and columns count from 1.
  EXPECT_EQ(exit->RowText(1, 1, 36), "Coded by:  Dusk Warden [ZaRDoNi/QX!]");
  EXPECT_EQ(exit->AttributeAt(1, 1), 0x07);
  EXPECT_EQ(exit->cursorColumn, 1);
  // The cursor is at the start of the second row, so the credit line was ended with a new line.
  EXPECT_EQ(exit->cursorRow, 2);
}

TEST(ProgramRunTest, TheBannerLineIsTakenFromTheStandardInputOnly) {
  // The standard input holds a line of text; it is read for the banner and thrown away, and
  // the keys still come from the key script.
  const auto run = RunZdnapp({.keyScript = "Enter Down Down Enter", .standardInput = "abc\nxyz\n"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput, kBanner);
  // End of input counts as an empty line.
  EXPECT_EQ(RunZdnapp({.keyScript = "Enter Down Down Enter", .standardInput = ""}).exitCode, 0);
}

TEST(ProgramRunTest, ABrokenStandardOutputEndsThroughTheRunTimeError) {
  // This run leaves keys.txt behind, which the commands below use again. The script is empty, so a
  // run that got past the banner would end with 3 for want of keys; 28 and 9 therefore show that
  // it ended at the stream.
  const auto folder = RunZdnapp({.keyScript = "", .snapshots = false}).workFolder;
  const std::string program =
      std::string(ZDNAPP_PATH) + " --display=headless --keys=" + (folder / "keys.txt").string();
  const std::string errors = (folder / "err.txt").string();
  // The banner into a full device: ENOSPC (28).
  int status = std::system((program + " </dev/null >/dev/full 2>" + errors).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 28);
  EXPECT_EQ(testing::ReadFileBytes(errors),
            "zdnapp: cannot write to the standard output: No space left on device\n");
  // A closed standard output: EBADF (9).
  status = std::system((program + " </dev/null >&- 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 9);
  // A closed standard input for the banner's line: EBADF (9) too.
  status = std::system((program + " <&- >/dev/null 2>" + errors).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 9);
  // The banner itself went to /dev/null without trouble here, so the message is about the read
  // that follows it.
  EXPECT_EQ(testing::ReadFileBytes(errors),
            "zdnapp: cannot read the standard input: Bad file descriptor\n");
}

TEST(ProgramRunTest, BadCommandLinesAreRefusedBeforeTheProgramStarts) {
  struct Bad {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Door options are given with --display=door, because without it they are refused for the
  // display, as --node=3 is, before their values matter to the message.
  const Bad cases[] = {
      {{"--frobnicate"}, "zdnapp: unknown option '--frobnicate'\n"},
      {{"--display"}, "zdnapp: option '--display' needs a value (--display=...)\n"},
      {{"--display=tv"},
       "zdnapp: option '--display' takes auto, window, terminal, headless or door, not 'tv'\n"},
      {{"--clock=fast"}, "zdnapp: option '--clock' takes virtual or real, not 'fast'\n"},
      {{"--node=3"}, "zdnapp: option '--node' is for the door display (--display=door)\n"},
      {{"--display=door", "--io=tcp:23"},
       "zdnapp: option '--io' takes stdio, fd:N or connect:PORT, not 'tcp:23'\n"},
      {{"--display=door", "--idle=-1"},
       "zdnapp: option '--idle' takes a whole number from 0 to 86400, not '-1'\n"},
      {{"--display=door", "--telnet=yes"}, "zdnapp: option '--telnet' takes no value\n"},
  };
  for (const auto& bad : cases) {
    const auto run = RunZdnapp({.keyScript = "Enter", .extraArguments = bad.arguments});
    EXPECT_EQ(run.exitCode, 2);
    // Only the start is compared, as the usage text follows the message.
    EXPECT_TRUE(run.standardError.starts_with(bad.message)) << run.standardError;
    EXPECT_NE(run.standardError.find("Usage: zdnapp"), std::string::npos);
    EXPECT_EQ(run.standardOutput, "") << "the program did not start";
  }
}

TEST(ProgramRunTest, AMalformedKeyScriptNamesItsLineAndToken) {
  const auto run = RunZdnapp({.keyScript = "Enter\n  Entre\n"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.standardError.find("line 2: \"Entre\": not a key name"), std::string::npos)
      << run.standardError;
  // Even the banner is missing, although the first token is good: the whole script is checked
  // before the program starts.
  EXPECT_EQ(run.standardOutput, "");
}

// An empty script is not malformed. The banner takes its line from the standard input, so the run
// starts and ends only when it wants a key.
TEST(ProgramRunTest, RunningOutOfKeysEndsWithCode3AndAnExitSnapshot) {
  const auto run = RunZdnapp({.keyScript = ""});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.standardError.find("no keys left"), std::string::npos);
  EXPECT_TRUE(LoadSnapshot(run.snapshotFolder, "exit"));
}

TEST(ProgramRunTest, BreakEndsWithCode255AndAnExitSnapshot) {
  const auto run = RunZdnapp({.keyScript = "Break"});
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.standardOutput, kBanner);
  EXPECT_TRUE(LoadSnapshot(run.snapshotFolder, "exit"));
}

// A time limit's SIGTERM while the title waits: the run ends as every run does, with its exit
// snapshot, and then by the signal.
TEST(ProgramRunTest, ASignalEndsAHeadlessRunWithItsExitSnapshot) {
  using namespace std::chrono_literals;
  // The snapshot tells the test that the title is up. The wait of 600000 ms, ten minutes, then
  // holds the program there, and the real clock makes it a wait in fact. The work folder is chosen
  // here because the paths in it are needed before RunZdnapp returns.
  RunOptions options{.keyScript = "snap:title wait:600000 Enter",
                     .extraArguments = {"--clock=real"},
                     .workFolder = testing::FreshFolder()};
  const std::filesystem::path pidFile = options.workFolder / "pid";
  options.inChild = [pidFile] {
    // Digits by hand and plain system calls: nothing here may take a lock.
    char digits[16];
    // Digits are filled in from the end: 407 puts 7, 0 and 4 at 15, 14 and 13, and the write below
    // sends 3 bytes from there. The test on at gives a zero its one digit.
    int at = sizeof digits;
    for (auto pid = static_cast<unsigned>(::getpid()); pid != 0 || at == sizeof digits; pid /= 10)
      digits[--at] = static_cast<char>('0' + pid % 10);
    const int file = ::open(pidFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit leaves at once, without the exit handlers and stream buffers the child has copied from
    // the test program.
    if (file < 0 || ::write(file, digits + at, sizeof digits - at) < 0) ::_exit(123);
    ::close(file);
  };
  // The future of std::async waits for its task when destroyed, so leaving this test early still
  // waits for the program to end.
  std::future<testing::RunResult> running =
      std::async(std::launch::async, [options] { return RunZdnapp(options); });
  const std::filesystem::path title = options.workFolder / "snaps" / "title.json";
  // 3000 looks of 20 ms make a minute at most.
  for (int look = 0; look < 3000 && !std::filesystem::exists(title); ++look)
    std::this_thread::sleep_for(20ms);
  const std::string pid = testing::ReadFileBytes(pidFile);
  ASSERT_FALSE(pid.empty());
  // Looked up once, so that the signal and the assertion below agree. Without the title the
  // program is killed outright, or the failed assertion would be held up by the future until the
  // run ended by itself.
  const bool atTheTitle = std::filesystem::exists(title);
  ::kill(static_cast<pid_t>(std::stol(pid)), atTheTitle ? SIGTERM : SIGKILL);
  ASSERT_TRUE(atTheTitle) << "the title never came";
  ASSERT_EQ(running.wait_for(60s), std::future_status::ready);
  const testing::RunResult run = running.get();
  // 128 + 15 is 143, the way a shell reports a death by SIGTERM.
  EXPECT_EQ(run.exitCode, 128 + SIGTERM);
  EXPECT_EQ(run.standardError, "");
  const auto exit = LoadSnapshot(run.snapshotFolder, "exit");
  ASSERT_TRUE(exit) << "no exit snapshot";
  // The title was still up when the signal came; a run that quits by its menu ends in text mode
  // instead.
  EXPECT_EQ(exit->mode, "graphics");
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
// Bad input through the whole program: each ends with one clear line on the standard error and
// its documented status, before the program starts, and shows no byte that a terminal would
// take as a command.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_zdnapp.h"

namespace zdn {
namespace {

using testing::RunZdnapp;

// Runs the built program as a child process with input it has to refuse, and checks the exit
// status and what reaches each output stream. Two tests go the other way: a byte-order mark and an
// overlong banner line must not stop a run. Where the streams themselves matter, a test builds a
// shell command with redirections; the others go through RunZdnapp. Such shell tests first call
// RunZdnapp only to get a work folder for their files.
struct BadInput {
  const char* name;
  // Left empty where arguments name a --keys file of their own; the expected message then quotes
  // that file.
  std::string keyScript;
  std::vector<std::string> arguments;
  // Searched for anywhere in the standard error, so a case may give a piece from the middle of the
  // line, as the two token cases do.
  std::string errorStart;  // the standard error starts with this line
};

// Two cases sit on the size limit: 1 << 20 is 1048576, so that many spaces plus one is a single
// byte too long, and /dev/zero has no end, so the reader must stop by counting and not wait for
// the end of the file. The control byte token gives its length, 16, because a plain literal would
// be cut at the zero byte inside it.
TEST(BadInputTest, EndsWithAClearLineAndStatus2) {
  const BadInput cases[] = {
      {"KeyScriptIsAFolder",
       "",
       {"--keys=/tmp"},
       "zdnapp: cannot read the key script /tmp: Is a directory\n"},
      {"KeyScriptIsMissing",
       "",
       {"--keys=/no/such/script"},
       "zdnapp: cannot read the key script /no/such/script: No such file or directory\n"},
      {"KeyScriptNeverEnds",
       "",
       {"--keys=/dev/zero"},
       "zdnapp: the key script /dev/zero is longer than 1048576 bytes\n"},
      {"KeyScriptTooLong", std::string((1 << 20) + 1, ' '), {}, "zdnapp: the key script "},
      {"KeyScriptPathWithControlBytes",
       "",
       {"--keys=/no/\x1b]2;PWNED\x07"},
       "zdnapp: cannot read the key script /no/\\x1B]2;PWNED\\x07: No such file or directory\n"},
      {"TokenWithControlBytes",
       std::string("Enter \x1b[31mred\0x", 16),
       {},
       "\\x1B[31mred\\x00x\": not a key name"},
      {"HugeToken",
       "Enter " + std::string(500'000, 'w'),
       {},
       std::string(60, 'w') + "...\": not a key name"},
      {"OptionWithControlBytes",
       "Enter",
       {"--display=\x1b[2J"},
       "zdnapp: option '--display' takes auto, window, terminal, headless or door, not "
       "'\\x1B[2J'\n"},
      {"DoorNumberWithControlBytes",
       "Enter",
       {"--idle=\x1b[2J"},
       "zdnapp: option '--idle' takes a whole number from 0 to 86400, not '\\x1B[2J'\n"},
  };
  for (const BadInput& bad : cases) {
    SCOPED_TRACE(bad.name);
    const auto run = RunZdnapp({.keyScript = bad.keyScript, .extraArguments = bad.arguments});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.standardOutput, "") << "the program did not start";
    const std::string& error = run.standardError;
    // For the token of 500,000 letters this finds 60 of them and the dots, which a longer excerpt
    // would satisfy too; the limit of 2000 bytes below is what catches that. When no usage
    // follows, find gives npos and substr keeps the whole message.
    EXPECT_NE(error.find(bad.errorStart), std::string::npos) << error.substr(0, 300);
    // The usage that follows a bad option is the program's own text, whatever the input was.
    EXPECT_LT(error.substr(0, error.find("Usage: ")).size(), 2000u) << "a short message";
    EXPECT_EQ(error.find('\x1b'), std::string::npos);
    // The search is for a single char, so a zero byte is found like any other; in the token case
    // it is the fifteenth byte of the script.
    EXPECT_EQ(error.find('\0'), std::string::npos);
  }
}

// setsid puts the child in a new session, which has no controlling terminal, so /dev/tty is no way
// out either. Naming x11 in SDL_VIDEODRIVER keeps SDL from falling back to a driver that needs no
// display.
TEST(BadInputTest, NoDisplayForAutoEndsWith248) {
  // A service's lot: no graphical display, no controlling terminal, both streams redirected.
  const auto run = RunZdnapp({.keyScript = "Enter Down Down Enter",
                              .snapshots = false,
                              .display = "auto",
                              .environment = {{"DISPLAY", std::nullopt},
                                              {"WAYLAND_DISPLAY", std::nullopt},
                                              {"SDL_VIDEODRIVER", "x11"}},
                              .inChild = [] { ::setsid(); }});
  EXPECT_EQ(run.exitCode, 248);
  // Compared whole, so a usage text after the message would fail the test.
  EXPECT_EQ(run.standardError,
            "zdnapp: no window and no terminal to show the program on; use --display=headless "
            "--keys=FILE\n");
  EXPECT_EQ(run.standardOutput, "") << "the program did not start";
}

TEST(BadInputTest, AByteOrderMarkBeforeTheScriptIsSkipped) {
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows, and the E of Enter is one.
  const auto run = RunZdnapp({.keyScript = "\xEF\xBB\xBF"
                                           "Enter Down Down Enter"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
}

TEST(BadInputTest, TheBannerLineKeepsWhatTheLineInputKeeps) {
  // A line of 20,000 bytes is read to its end and dropped; the run goes on.
  const auto run = RunZdnapp(
      {.keyScript = "Enter Down Down Enter", .standardInput = std::string(20'000, 'x') + "\n"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
}

TEST(BadInputTest, AKeyScriptPast4GiBIsTooLongRatherThanUnreadable) {
  // A hole of 5 GiB costs no disk. Where off_t were 32 bits (armhf without 64-bit file
  // offsets), opening it would fail with EOVERFLOW instead.
  const auto folder = RunZdnapp({.keyScript = "", .snapshots = false}).workFolder;
  // The run above is there for its folder alone; its exit status is not looked at.
  const auto script = folder / "huge.keys";
  { std::ofstream{script}; }
  // resize_file works on an existing file only, hence the empty one made first. 5ULL << 30 is
  // 5368709120 bytes; the ULL matters, as the same shift would overflow a 32-bit int.
  std::filesystem::resize_file(script, 5ULL << 30);
  const auto run = RunZdnapp({.keyScript = "", .extraArguments = {"--keys=" + script.string()}});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.standardError,
            "zdnapp: the key script " + script.string() + " is longer than 1048576 bytes\n");
}

// The exit status is the errno of the failed write: 28 for ENOSPC from /dev/full, 9 for EBADF once
// the shell has closed the stream with >&-. The last case is the control, with a working output,
// status 0 and no error.
TEST(BadInputTest, HelpAndVersionThatCannotBeShownEndWithTheError) {
  struct Case {
    const char* arguments;
    int code;
    const char* error;
  };
  const Case cases[] = {
      {"--help >/dev/full", 28,
       "zdnapp: cannot write the help to the standard output: No space left on device\n"},
      {"--version >&-", 9,
       "zdnapp: cannot write the version to the standard output: Bad file descriptor\n"},
      {"--version >/dev/null", 0, ""},
  };
  const auto folder = RunZdnapp({.keyScript = "", .snapshots = false}).workFolder;
  // The shell empties this file at each 2>, so every case reads its own message only.
  const std::string errors = (folder / "err.txt").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const int status =
        std::system((std::string(ZDNAPP_PATH) + " " + c.arguments + " 2>" + errors).c_str());
    // system returns a wait status, not the exit code; the shell passes on the code of its last
    // command, and WEXITSTATUS takes it out.
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    EXPECT_EQ(testing::ReadFileBytes(errors), c.error);
  }
}

TEST(BadInputTest, OptionsTheDisplayCannotTakeEndWith2WithoutTheUsage) {
  struct Case {
    const char* arguments;
    const char* error;
  };
  // Each message is compared whole below, which is how the test sees that no usage follows it.
  const Case cases[] = {
      {"--display=terminal --clock=real",
       "zdnapp: option '--clock' is for the headless display; the others keep real time\n"},
      {"--display=headless", "zdnapp: the headless display needs a key script (--keys=FILE)\n"},
  };
  const auto folder = RunZdnapp({.keyScript = "", .snapshots = false}).workFolder;
  const std::string errors = (folder / "err.txt").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // The error file is opened after the cd, so folder has to be an absolute path for the shell
    // and the test to mean the same file.
    const int status = std::system(("cd " + folder.string() + " && " + ZDNAPP_PATH + " " +
                                    c.arguments + " </dev/null >/dev/null 2>" + errors)
                                       .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(testing::ReadFileBytes(errors), c.error);
  }
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
// Real terminals answering the program's queries: terminals whose terminfo entry says 8
// colours though they take more (plain TERM=xterm in xterm or mlterm) are drawn for in what
// they answer they take, and answers that come after a long round trip still count. Each runs
// under an X server of its own (Xvfb), the program behind the suite's relay, which keeps a
// copy of what the terminal was sent.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/run_zdnapp.h"
#include "support/shell_command.h"
#include "support/virtual_x_server.h"

namespace zdn::testing {
namespace {

// Runs the program for its title in `terminal` (a command line, run with TERM=xterm and no
// COLORTERM), behind the relay with `delayMs` each way; returns what the terminal was sent.
std::string SentToTerminal(const std::string& terminal, int delayMs, int seconds,
                           std::string& log) {
  const auto work = FreshFolder();
  VirtualXServer display;
  if (display.Start(1024, 768, log) != VirtualXServer::Started::Yes) {
    log = "Xvfb did not start: " + log;
    return {};
  }
  // The banner's line from a pipe; the title for a few seconds, then SIGTERM.
  const std::string inner = "echo | exec timeout --foreground -s TERM " + std::to_string(seconds) +
                            " " + Quote(ZDNAPP_PATH) + " --display=terminal";
  const std::string command = "cd " + Quote(work.string()) +
                              " && TERM=xterm env -u COLORTERM DISPLAY=" + display.DisplayName() +
                              " ZDN_RELAY_COPY=sent timeout 30 " + terminal +
                              " -geometry 100x30 -e " + Quote(ZDN_SLOW_LINK_RELAY) + " 100000000 " +
                              std::to_string(delayMs) + " stats -- sh -c " + Quote(inner) +
                              " 2>&1; ls sent";
  // The server may take a moment to take clients after telling its number.
  for (int attempt = 0; attempt < 5; ++attempt) {
    log = RunCommand(command);
    if (log.find("open display") == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::ifstream in(work / "sent", std::ios::binary);
  std::string sent{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return sent;
}

struct TerminalCase {
  const char* program;
  const char* answeredSgr;  // a background in the colours the terminal answered it takes
  friend void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.program; }
};

class XtermColoursTest : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(XtermColoursTest, DrawsInTheColoursTheTerminalAnswersItTakes) {
  const TerminalCase& c = GetParam();
  if (!Installed("Xvfb") || !Installed(c.program))
    GTEST_SKIP() << "Xvfb or " << c.program << " is not installed";
  std::string log;
  const std::string sent = SentToTerminal(c.program, 0, 3, log);
  ASSERT_FALSE(sent.empty()) << log;
  // After the queries (one of them sets a 24-bit background to see what the terminal keeps).
  const std::size_t queries = sent.find("\x1bP$qm");
  ASSERT_NE(queries, std::string::npos);
  EXPECT_NE(sent.find(c.answeredSgr, queries), std::string::npos)
      << "no background in the answered colours among " << sent.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Terminals, XtermColoursTest,
                         ::testing::Values(TerminalCase{"xterm", "48;2;"},
                                           TerminalCase{"mlterm", "48;5;"}),
                         [](const ::testing::TestParamInfo<TerminalCase>& param) {
                           return std::string(param.param.program);
                         });

TEST(XtermLateAnswersTest, AnswersAfterALongRoundTripStillBringTheSixelPicture) {
  if (!Installed("Xvfb") || !Installed("xterm")) GTEST_SKIP() << "Xvfb or xterm is not installed";
  // A VT340 draws sixels; 400 ms each way is past the start's wait for the answers.
  std::string log;
  const std::string sent = SentToTerminal("xterm -ti vt340", 400, 4, log);
  ASSERT_FALSE(sent.empty()) << log;
  EXPECT_NE(sent.find("\x1bP0;1;0q"), std::string::npos)
      << "no sixel image among " << sent.size() << " bytes";
}

}  // namespace
}  // namespace zdn::testing

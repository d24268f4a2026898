// SPDX-License-Identifier: MIT
// Real terminals answering the program's queries: terminals whose terminfo entry says 8
// colours though they take more (plain TERM=xterm in xterm or mlterm) are drawn for in what
// they answer they take, and answers that come after a long round trip still count. Each runs
// under an X server of its own (Xvfb), the program behind the suite's relay, which keeps a
// copy of what the terminal was sent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tmux_session.h"

namespace zdn::testing {
namespace {

bool Installed(const std::string& program) {
  return !RunCommand("command -v " + program).empty();
}

// An X server on a display number it picks itself.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int devNull = ::open("/dev/null", O_WRONLY);
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
      ::dup2(pipeFds[1], 3);  // without close-on-exec
      ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The number, ended by a line end, once the server takes connections.
    std::string number;
    pollfd wait{pipeFds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && ::poll(&wait, 1, 30'000) > 0) {
      char buffer[16];
      const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    if (number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Runs the program for its title in `terminal` (a command line, run with TERM=xterm and no
// COLORTERM), behind the relay with `delayMs` each way; returns what the terminal was sent.
std::string SentToTerminal(const std::string& terminal, int delayMs, int seconds,
                           std::string& log) {
  const auto work = std::filesystem::temp_directory_path() /
                    ("zdn-xterm-" + std::to_string(::getpid()) + "-" + std::to_string(delayMs));
  std::filesystem::create_directories(work);
  VirtualDisplay display;
  if (display.name().empty()) {
    log = "Xvfb did not start";
    return {};
  }
  // The banner's line from a pipe; the title for a few seconds, then SIGTERM.
  const std::string inner = "echo | exec timeout --foreground -s TERM " + std::to_string(seconds) +
                            " " + Quote(ZDNAPP_PATH) + " --display=terminal";
  const std::string command =
      "cd " + Quote(work.string()) + " && TERM=xterm env -u COLORTERM DISPLAY=" + display.name() +
      " ZDN_RELAY_COPY=sent timeout 30 " + terminal + " -geometry 100x30 -e " +
      Quote(ZDN_SLOW_LINK_RELAY) + " 100000000 " + std::to_string(delayMs) + " stats -- sh -c " +
      Quote(inner) + " 2>&1; ls sent";
  // The server may take a moment to take clients after telling its number.
  for (int attempt = 0; attempt < 5; ++attempt) {
    log = RunCommand(command);
    if (log.find("open display") == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::ifstream in(work / "sent", std::ios::binary);
  std::string sent{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove_all(work);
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

// SPDX-License-Identifier: MIT
// A caller who floods the door, on each connection a board hands over: the door's memory keeps
// within a cap on its address space (so that a fault fails the test, not the machine), and its
// signals and limits still end the run. A caller who never reads is among them. The same signals
// without a flood, on a pty and a socket, give back what the door took: the pty's modes, the
// descriptors' flags, the folder, and the log's last line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/run_zdnapp.h"

namespace zdn::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program's address space at rest is some 26 MB; a flood that was kept would pass this in
// a fraction of a second.
constexpr const char* kAddressSpaceCap = "--as=100000000";
// Far longer than any run here takes, so that a door that never ends fails instead of hanging.
constexpr auto kGiveUp = 60s;

enum class Link { Pipes, Pty, Socket };
enum class Flood { Letters, Arrows, CursorReports };

std::string FloodBlock(Flood flood) {
  const std::string unit = flood == Flood::Letters  ? "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r"
                           : flood == Flood::Arrows ? "\x1b[A\x1b[B"
                                                    : "\x1b[24;80R";
  std::string block;
  while (block.size() < 64 * 1024) block += unit;
  return block;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A door run: the door under the cap, the test's end of its connection, its folders.
class DoorUnderTest {
 public:
  DoorUnderTest(Link link, const std::vector<std::string>& extra) : folder_(FreshFolder()) {
    std::signal(SIGPIPE, SIG_IGN);  // the flood's last write may find the door gone
    int doorEnd = -1;
    if (link == Link::Socket) {
      int ends[2];
      EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
      callerEnd_ = ends[0];
      doorEnd = ends[1];
    } else if (link == Link::Pty) {
      callerEnd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
      EXPECT_GE(callerEnd_, 0);
      ::grantpt(callerEnd_);
      ::unlockpt(callerEnd_);
      doorEnd = ::open(::ptsname(callerEnd_), O_RDWR | O_NOCTTY);
      ::tcgetattr(doorEnd, &modesBefore_);
    } else {
      int toDoor[2], fromDoor[2];
      EXPECT_EQ(::pipe(toDoor), 0);
      EXPECT_EQ(::pipe(fromDoor), 0);
      callerEnd_ = toDoor[1];
      callerReads_ = fromDoor[0];
      pipeEnds_ = {toDoor[0], fromDoor[1]};
    }
    doorEnd_ = doorEnd;
    if (doorEnd >= 0) flagsBefore_ = ::fcntl(doorEnd, F_GETFL);
    std::vector<std::string> arguments;
#ifndef ZDN_SANITIZED
    // The sanitizer's shadow memory takes terabytes of address space: no cap there.
    arguments = {"/usr/bin/prlimit", kAddressSpaceCap};
#endif
    arguments.insert(arguments.end(),
                     {ZDNAPP_PATH, "--display=door", "--output-dir=" + (folder_ / "out").string(),
                      "--log=" + (folder_ / "log").string()});
    if (link == Link::Socket) arguments.push_back("--io=fd:3");
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const int in = link == Link::Pipes ? pipeEnds_[0] : doorEnd;
    const int out = link == Link::Pipes ? pipeEnds_[1] : doorEnd;
    child_ = ::fork();
    if (child_ == 0) {
      ::dup2(in, 0);
      ::dup2(out, 1);
      if (link == Link::Socket) ::dup2(doorEnd, 3);
      ::close(callerEnd_);
      if (callerReads_ >= 0) ::close(callerReads_);
      std::vector<char*> argv;
      for (auto& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    for (int fd : pipeEnds_) ::close(fd);
    ::fcntl(callerEnd_, F_SETFL, ::fcntl(callerEnd_, F_GETFL) | O_NONBLOCK);
  }
  ~DoorUnderTest() {
    if (child_ > 0 && status_ < 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    for (int fd : {callerEnd_, callerReads_, doorEnd_})
      if (fd >= 0) ::close(fd);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string Log() const {
    return ReadFile(folder_ / "log");
  }
  bool Started() const {
    return Log().find(": start: ") != std::string::npos;
  }

  // Floods the door with `block` until it has ended, never reading what it sends; `whileFlooding`
  // is called now and then with the door still running. Returns the exit status.
  template <typename Each>
  int FloodUntilEnd(const std::string& block, Each whileFlooding) {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    std::size_t at = 0;
    while (std::chrono::steady_clock::now() < giveUp) {
      if (Ended()) return status_;
      whileFlooding();
      pollfd polled{callerEnd_, POLLOUT, 0};
      if (::poll(&polled, 1, 10) <= 0) continue;
      const ssize_t written = ::write(callerEnd_, block.data() + at, block.size() - at);
      if (written > 0) at = (at + static_cast<std::size_t>(written)) % block.size();
    }
    return -1;
  }
  int WaitForEnd() {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    while (!Ended() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(10ms);
    return status_;
  }
  void Signal(int signal) const {
    ::kill(child_, signal);
  }

  // What the door took is as it was found, and no folder is left in the output folder.
  void ExpectGivenBack() const {
    if (doorEnd_ >= 0) {
      EXPECT_EQ(::fcntl(doorEnd_, F_GETFL), flagsBefore_) << "descriptor flags";
      termios after{};
      if (::tcgetattr(doorEnd_, &after) == 0) {
        EXPECT_EQ(after.c_lflag, modesBefore_.c_lflag) << "pty modes";
        EXPECT_EQ(after.c_iflag, modesBefore_.c_iflag) << "pty modes";
        EXPECT_EQ(after.c_oflag, modesBefore_.c_oflag) << "pty modes";
      }
    }
    std::error_code error;
    EXPECT_TRUE(fs::is_empty(folder_ / "out", error)) << "a folder is left";
    const std::string log = Log();
    EXPECT_NE(log.find(": end: "), std::string::npos) << log;
  }

 private:
  bool Ended() {
    if (status_ >= 0) return true;
    int status = 0;
    if (::waitpid(child_, &status, WNOHANG) != child_) return false;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }

  fs::path folder_;
  pid_t child_ = -1;
  int status_ = -1;
  int callerEnd_ = -1, callerReads_ = -1, doorEnd_ = -1;
  std::array<int, 2> pipeEnds_ = {-1, -1};
  termios modesBefore_{};
  int flagsBefore_ = 0;
};

struct FloodCase {
  const char* name;
  Link link;
  Flood flood;
  std::vector<std::string> arguments;
  int signal;  // sent once the door has started; 0: a limit ends the run
  int exitCode;
  friend void PrintTo(const FloodCase& c, std::ostream* out) { *out << c.name; }
};

class DoorFloodTest : public ::testing::TestWithParam<FloodCase> {};

TEST_P(DoorFloodTest, StaysWithinItsMemoryAndEndsAsWithoutTheFlood) {
  const FloodCase& c = GetParam();
  DoorUnderTest door(c.link, c.arguments);
  bool sent = false;
  const int status = door.FloodUntilEnd(FloodBlock(c.flood), [&] {
    if (c.signal != 0 && !sent && door.Started()) {
      door.Signal(c.signal);
      sent = true;
    }
  });
  EXPECT_EQ(status, c.exitCode) << door.Log();
  door.ExpectGivenBack();
}

INSTANTIATE_TEST_SUITE_P(
    Floods, DoorFloodTest,
    ::testing::Values(
        FloodCase{"PipesLettersTerm", Link::Pipes, Flood::Letters, {"--idle=0"}, SIGTERM, 251},
        FloodCase{"PtyArrowsTerm", Link::Pty, Flood::Arrows, {"--idle=0"}, SIGTERM, 251},
        FloodCase{"SocketLettersHangUp", Link::Socket, Flood::Letters, {"--idle=0"}, SIGHUP, 251},
        FloodCase{"SocketReportsIdle", Link::Socket, Flood::CursorReports, {"--idle=2"}, 0, 253},
        FloodCase{"PipesLettersTimeUp", Link::Pipes, Flood::Letters, {"--time=0"}, 0, 252},
        FloodCase{"PtyLettersInterrupt", Link::Pty, Flood::Letters, {"--idle=0"}, SIGINT, 130}),
    [](const ::testing::TestParamInfo<FloodCase>& param) { return std::string(param.param.name); });

struct SignalCase {
  const char* name;
  Link link;
  int signal;
  friend void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }
};

class DoorSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(DoorSignalTest, EndsByItsStatusWithAllGivenBack) {
  const SignalCase& c = GetParam();
  DoorUnderTest door(c.link, {"--idle=0"});
  const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
  while (!door.Started() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(10ms);
  door.Signal(c.signal);
  EXPECT_EQ(door.WaitForEnd(), 128 + c.signal);
  door.ExpectGivenBack();
  EXPECT_NE(door.Log().find("end: signal "), std::string::npos) << door.Log();
}

INSTANTIATE_TEST_SUITE_P(Signals, DoorSignalTest,
                         ::testing::Values(SignalCase{"PtyInt", Link::Pty, SIGINT},
                                           SignalCase{"PtyQuit", Link::Pty, SIGQUIT},
                                           SignalCase{"PtyUsr1", Link::Pty, SIGUSR1},
                                           SignalCase{"PtyAlrm", Link::Pty, SIGALRM},
                                           SignalCase{"SocketInt", Link::Socket, SIGINT},
                                           SignalCase{"SocketQuit", Link::Socket, SIGQUIT},
                                           SignalCase{"SocketUsr1", Link::Socket, SIGUSR1},
                                           SignalCase{"SocketAlrm", Link::Socket, SIGALRM}),
                         [](const ::testing::TestParamInfo<SignalCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace zdn::testing

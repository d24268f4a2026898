// SPDX-License-Identifier: MIT
// The connections a board hands over, as the board makes them: an inherited socket (fd:N) and
// a server on 127.0.0.1 that the door connects to (connect:PORT). Neither gets a telnet byte,
// a caller that stops reading does not stop the door from ending, and a call ends with the
// door's end of file, never a reset.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/run_zdnapp.h"

namespace zdn::testing {
namespace {

namespace fs = std::filesystem;

pid_t StartDoor(const std::vector<std::string>& extra, int keepFd, int standardIo) {
  const fs::path folder = FreshFolder();
  std::vector<std::string> arguments = {ZDNAPP_PATH, "--display=door", "--idle=2",
                                        "--output-dir=" + folder.string()};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const pid_t child = ::fork();
  if (child == 0) {
    if (standardIo >= 0) {
      ::dup2(standardIo, 0);
      ::dup2(standardIo, 1);
    }
    if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

// Reads what comes for `howLong`, answering each cursor question as a 25-row terminal would.
std::string Converse(int fd, std::chrono::milliseconds howLong) {
  std::string received;
  const auto end = std::chrono::steady_clock::now() + howLong;
  while (std::chrono::steady_clock::now() < end) {
    pollfd polled{fd, POLLIN, 0};
    if (::poll(&polled, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    const std::size_t before = received.size();
    received.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t at = received.find("\x1b[6n", before > 3 ? before - 3 : 0);
         at != std::string::npos; at = received.find("\x1b[6n", at + 1))
      [[maybe_unused]] const ssize_t written = ::write(fd, "\x1b[25;80R", 8);
  }
  return received;
}

// A caller whose terminal answers as SyncTERM does: a CTerm with pixels and palette changes,
// 25 rows, code page 437, and a new size report whenever its status line comes back (CSI 1$~),
// which is the last thing the door sends. Reads until the door's end of file; whether the
// connection ended cleanly, or was reset with the caller's last bytes unread.
struct CallEnd {
  std::string received;
  bool endOfFile = false;
  int error = 0;
};

CallEnd CallAsSyncTerm(int fd) {
  CallEnd end;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::size_t scanned = 0;
  int reports = 0;  // the first tells the encoding (a UTF-8 space moved it 3 columns on)
  while (std::chrono::steady_clock::now() < giveUp) {
    pollfd polled{fd, POLLIN, 0};
    if (::poll(&polled, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) {
      end.endOfFile = true;
      break;
    }
    if (got < 0) {
      end.error = errno;
      break;
    }
    end.received.append(buffer, static_cast<std::size_t>(got));
    auto answer = [fd](std::string_view bytes) {
      [[maybe_unused]] const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    };
    // Each question answered once, however the door's writes split it.
    for (std::size_t at; (at = end.received.find("\x1b[", scanned)) != std::string::npos;) {
      const std::string_view rest = std::string_view(end.received).substr(at);
      const std::string_view questions[] = {"\x1b[c", "\x1b[<c", "\x1b[6n", "\x1b[1$~"};
      const std::string_view answers[] = {
          "\x1b[=67;84;101;114;109;1;332c", "\x1b[<0;1;2;3;4;5;6;7;8c",
          reports == 0 ? "\x1b[1;4R" : "\x1b[25;80R", "\x1b[24;80R"};  // its size, row 25 covered
      bool partial = false;
      for (std::size_t i = 0; i < std::size(questions); ++i) {
        if (rest.starts_with(questions[i])) {
          answer(answers[i]);
          if (i == 2) ++reports;
        } else if (questions[i].starts_with(rest))
          partial = true;
      }
      if (partial) break;
      scanned = at + 1;
    }
  }
  return end;
}

int WaitForExit(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(DoorConnectionTest, AnInheritedSocketGetsNoTelnetAndEndsAtItsEndOfInput) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  const pid_t door = StartDoor({"--io=fd:" + std::to_string(ends[1])}, ends[1], -1);
  ::close(ends[1]);
  const std::string shown = Converse(ends[0], std::chrono::milliseconds(1500));
  EXPECT_NE(shown.find("Coded by: Dusk Warden.  Press Enter. "), std::string::npos);
  EXPECT_EQ(shown.find('\xff'), std::string::npos);
  ::shutdown(ends[0], SHUT_WR);  // the board's end of file
  Converse(ends[0], std::chrono::milliseconds(500));
  EXPECT_EQ(WaitForExit(door), 251);
  ::close(ends[0]);
}

TEST(DoorConnectionTest, ConnectsToTheBoardsServerOnLoopback) {
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(server, 1), 0);
  ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
  const pid_t door = StartDoor({"--io=connect:" + std::to_string(ntohs(address.sin_port))}, -1, -1);
  const int caller = ::accept(server, nullptr, nullptr);
  ASSERT_GE(caller, 0);
  const std::string shown = Converse(caller, std::chrono::milliseconds(1500));
  EXPECT_NE(shown.find("Press Enter. "), std::string::npos);
  EXPECT_EQ(shown.find('\xff'), std::string::npos);
  ::close(caller);  // hung up
  EXPECT_EQ(WaitForExit(door), 251);
  ::close(server);
}

TEST(DoorConnectionTest, ACallerWhoStopsReadingStillMeetsTheIdleLimit) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  // A small buffer, so that the frames of the title back up at once.
  const int small = 4096;
  ::setsockopt(ends[0], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  const pid_t door = StartDoor({}, -1, ends[1]);
  ::close(ends[1]);
  Converse(ends[0], std::chrono::milliseconds(1000));
  [[maybe_unused]] const ssize_t written = ::write(ends[0], "\r", 1);  // on to the title
  // From now on nothing is read: the door's writes back up, and it must still end by itself.
  EXPECT_EQ(WaitForExit(door), 253);
  ::close(ends[0]);
}

// Both ways a board hands over a TCP connection: the door connects to the board's server
// (connect:PORT), or inherits its end (fd:N). The caller's answer to the door's last bytes is
// read and dropped, and the caller gets the door's end of file.
TEST(DoorConnectionTest, ACallEndsWithEndOfFileNotAReset) {
  for (const bool inherited : {false, true}) {
    SCOPED_TRACE(inherited ? "fd:N" : "connect:PORT");
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    pid_t door = -1;
    int caller = -1;
    if (inherited) {
      const int doorEnd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      ASSERT_EQ(::connect(doorEnd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      caller = ::accept(server, nullptr, nullptr);
      door = StartDoor({"--time=0", "--io=fd:" + std::to_string(doorEnd)}, doorEnd, -1);
      ::close(doorEnd);
    } else {
      door = StartDoor({"--time=0", "--io=connect:" + std::to_string(ntohs(address.sin_port))}, -1,
                       -1);
      caller = ::accept(server, nullptr, nullptr);
    }
    ASSERT_GE(caller, 0);
    const CallEnd end = CallAsSyncTerm(caller);
    ::close(caller);  // as SyncTERM does on the door's end of file
    EXPECT_EQ(WaitForExit(door), 252);
    EXPECT_NE(end.received.find("Your time is up"), std::string::npos);
    EXPECT_NE(end.received.find("\x1b[1$~"), std::string::npos) << "the status line given back";
    EXPECT_TRUE(end.endOfFile) << "the connection ended with " << std::strerror(end.error);
    ::close(server);
  }
}

}  // namespace
}  // namespace zdn::testing

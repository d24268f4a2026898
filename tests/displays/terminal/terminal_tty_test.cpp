// SPDX-License-Identifier: MIT
// A crash from a stack overflow leaves no stack to run a handler on; the terminal must still be
// given back, from the crash handlers' own stack.
#include "displays/terminal/terminal_tty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZDN_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZDN_ADDRESS_SANITIZER 1
#endif

namespace zdn {
namespace {

// Volatile, so the compiler has to read it at each level and cannot work out that the recursion
// has no end.
volatile bool keepGoing = true;

// Each call holds a frame of at least 1024 bytes, and frame[0] is added after the inner call
// returns, so the call cannot become a jump that reuses the stack.
[[gnu::noinline]] int Overflow(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return keepGoing ? Overflow(depth + 1) + frame[0] : 0;
}

TEST(CrashStackTest, AStackOverflowStillGivesTheTerminalBack) {
#ifdef ZDN_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer takes a stack overflow over";
#endif
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // The parent's own descriptor outlives the child, so the settings can be read again after the
  // crash.
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios found{};
  ASSERT_EQ(::tcgetattr(slave, &found), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // An exit with 2 (terminal not taken) or 3 (no overflow) is no death by signal, so the SIGSEGV
    // check below fails on either.
    if (!TakeTerminal(::dup(slave))) ::_exit(2);
    Overflow(0);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;

  std::string sent;
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  char buffer[256];
  // The slave is still open here, so a blocking read would wait once the output is drained;
  // non-blocking, it returns -1 and ends the loop.
  for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;)
    sent.append(buffer, static_cast<std::size_t>(got));
  EXPECT_NE(sent.find("\x1b[?1049l"), std::string::npos) << "the normal screen is back";
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, found.c_lflag);
  EXPECT_EQ(after.c_iflag, found.c_iflag);
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
// The output kept for a caller who does not read has a bound, and what is left out is left out
// whole: every byte that reaches the caller belongs to a chunk that reached it in full.
#include "displays/door/door_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace zdn {
namespace {

TEST(DoorOutputTest, ACallerWhoNeverReadsGetsWholeChunksUpToTheBound) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  DoorOutput output(ends[0], false);
  // Chunks of 1000 bytes, each of one letter: a cut one would show as a run of another length.
  constexpr int kChunks = 20'000;  // 20 MB, far past the bound
  for (int chunk = 0; chunk < kChunks; ++chunk) {
    output.Send(std::string(1000, static_cast<char>('a' + chunk % 26)));
    ASSERT_FALSE(output.Flush());
  }
  EXPECT_TRUE(output.TakeOverflow());
  EXPECT_FALSE(output.TakeOverflow()) << "told once";

  std::string received;
  char buffer[65536];
  while (true) {
    output.Flush();
    const ssize_t got = ::read(ends[1], buffer, sizeof buffer);
    if (got <= 0) break;
    received.append(buffer, static_cast<std::size_t>(got));
    if (output.Empty()) {
      ::shutdown(ends[0], SHUT_WR);
    }
  }
  EXPECT_EQ(received.size() % 1000, 0u);
  EXPECT_LT(received.size(), 20'000'000u);
  EXPECT_GT(received.size(), DoorOutput::kMostKept);
  for (std::size_t at = 0; at < received.size(); at += 1000)
    ASSERT_EQ(received.substr(at, 1000), std::string(1000, received[at])) << "cut at " << at;
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace zdn

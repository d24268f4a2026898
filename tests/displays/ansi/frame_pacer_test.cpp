// SPDX-License-Identifier: MIT
// Frames paced by the far end's answers, for both kinds of device.
#include "displays/ansi/frame_pacer.h"

#include <gtest/gtest.h>

namespace zdn {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

TEST(FramePacerTest, ANewFrameWaitsForTheAnswerOrItsTime) {
  struct Case {
    const char* what;
    PacingProfile profile;
    std::size_t frameBytes;
    std::int64_t giveUpAfter;
  };
  for (const Case& c : {Case{"local terminal", LocalTerminalPacing(), 48'000, 3 * kSecond},
                        // 1200 bytes at 1200 bit/s (10 bits a byte): 10 s more.
                        Case{"caller", CallerPacing(), 1200, 13 * kSecond}}) {
    SCOPED_TRACE(c.what);
    FramePacer pacer(c.profile);
    EXPECT_TRUE(pacer.MaySend(0));
    EXPECT_FALSE(pacer.TakeAnswer()) << "an answer to nothing asked";
    pacer.Sent(kSecond, c.frameBytes);
    EXPECT_TRUE(pacer.Waiting());
    EXPECT_FALSE(pacer.MaySend(kSecond + c.giveUpAfter - 1));
    EXPECT_EQ(pacer.GiveUpAt(), kSecond + c.giveUpAfter);
    EXPECT_TRUE(pacer.MaySend(kSecond + c.giveUpAfter));
    // Two frames out (the first given up): both answers are owed.
    pacer.Sent(kSecond + c.giveUpAfter, c.frameBytes);
    EXPECT_TRUE(pacer.TakeAnswer());
    EXPECT_FALSE(pacer.MaySend(kSecond + c.giveUpAfter));
    EXPECT_TRUE(pacer.TakeAnswer());
    EXPECT_TRUE(pacer.MaySend(kSecond + c.giveUpAfter));
    EXPECT_FALSE(pacer.GiveUpAt());
  }
  EXPECT_EQ(LocalTerminalPacing().query, "\x1b[5n");
  EXPECT_EQ(CallerPacing().query, "\x1b[6n");
}

}  // namespace
}  // namespace zdn

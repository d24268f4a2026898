// SPDX-License-Identifier: MIT
// Frames paced by the far end's answers, for both kinds of device.
#include "displays/ansi/frame_pacer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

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
    EXPECT_FALSE(pacer.TakeAnswer(0)) << "an answer to nothing asked";
    pacer.Sent(kSecond, c.frameBytes);
    EXPECT_TRUE(pacer.Waiting());
    EXPECT_FALSE(pacer.MaySend(kSecond + c.giveUpAfter - 1));
    EXPECT_EQ(pacer.GiveUpAt(), kSecond + c.giveUpAfter);
    EXPECT_TRUE(pacer.MaySend(kSecond + c.giveUpAfter));
    // Two frames out (the first given up): both answers are owed.
    pacer.Sent(kSecond + c.giveUpAfter, c.frameBytes);
    EXPECT_TRUE(pacer.TakeAnswer(kSecond + c.giveUpAfter));
    EXPECT_FALSE(pacer.MaySend(kSecond + c.giveUpAfter));
    EXPECT_TRUE(pacer.TakeAnswer(kSecond + c.giveUpAfter));
    EXPECT_TRUE(pacer.MaySend(kSecond + c.giveUpAfter));
    EXPECT_FALSE(pacer.GiveUpAt());
  }
  EXPECT_EQ(LocalTerminalPacing().query, "\x1b[5n");
  EXPECT_EQ(CallerPacing().query, "\x1b[6n");
}

constexpr std::int64_t kMs = 1'000'000;

TEST(LinkMeterTest, TheRoundTripsTellTheLatencyAndTheRate) {
  struct RoundTrip {
    std::int64_t ns;
    std::size_t bytes;
  };
  struct Case {
    const char* what;
    std::vector<RoundTrip> trips;
    std::optional<std::int64_t> latency, bytesPerSecond;
  };
  const Case cases[] = {
      {"nothing measured yet", {}, std::nullopt, std::nullopt},
      // The first round trip is its own latency: it shows no rate.
      {"one round trip", {{400 * kMs, 1000}}, 400 * kMs, std::nullopt},
      // 2,400 bytes a second, 200 ms each way: a question, then a 1,200-byte frame.
      {"2400 B/s, 200 ms", {{410 * kMs, 24}, {910 * kMs, 1200}}, 410 * kMs, 2400},
      // A fast link: 36 KB in 5 ms more than the question took may be a busy machine's hold-up.
      {"fast", {{2 * kMs, 150}, {7 * kMs, 36'000}}, 2 * kMs, std::nullopt},
      // One frame held up on a busy machine does not make a fast link look slow once a second
      // frame has shown it fast: the higher of the last two counts.
      {"a hiccup among fast frames",
       {{2 * kMs, 150}, {302 * kMs, 3000}, {252 * kMs, 36'000}},
       2 * kMs,
       144'000},
      // A later, shorter round trip lowers the latency for what follows.
      {"the latency falls", {{500 * kMs, 20}, {300 * kMs, 20}, {800 * kMs, 1000}}, 300 * kMs, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkMeter link;
    for (const RoundTrip& trip : c.trips) link.RoundTrip(trip.ns, trip.bytes);
    EXPECT_EQ(link.Latency(), c.latency);
    EXPECT_EQ(link.BytesPerSecond(), c.bytesPerSecond);
  }
}

TEST(LinkMeterTest, AnImageGoesOnlyWhereTheLinkCarriesItWithinASecond) {
  LinkMeter link;
  EXPECT_TRUE(CarriesInGoodTime(link, 1'000'000)) << "an unmeasured link is taken as fast";
  link.RoundTrip(400 * kMs, 30);
  link.RoundTrip(900 * kMs, 1200);  // 2,400 bytes a second
  EXPECT_EQ(link.CarryTime(36'000), 15 * kSecond);
  EXPECT_TRUE(CarriesInGoodTime(link, 2400));
  EXPECT_FALSE(CarriesInGoodTime(link, 2401));
}

TEST(FramePacerTest, AFrameAnsweredAloneMeasuresTheLinkAndSetsTheNextGiveUp) {
  FramePacer pacer(LocalTerminalPacing());
  pacer.Link().RoundTrip(400 * kMs, 100);  // the start's questions
  pacer.Sent(0, 2400);
  EXPECT_TRUE(pacer.TakeAnswer(1400 * kMs));
  EXPECT_EQ(pacer.Link().BytesPerSecond(), 2400);
  // 24,000 bytes at the rate shown take 10 s: a lost answer holds them up that much longer.
  pacer.Sent(2 * kSecond, 24'000);
  EXPECT_EQ(pacer.GiveUpAt(), 2 * kSecond + 3 * kSecond + 10 * kSecond);
  // A frame given up and one after it: the answer that comes cannot say which it was for.
  pacer.Sent(15 * kSecond, 100);
  EXPECT_TRUE(pacer.TakeAnswer(30 * kSecond));
  EXPECT_TRUE(pacer.TakeAnswer(30 * kSecond));
  EXPECT_EQ(pacer.Link().BytesPerSecond(), 2400);
}

}  // namespace
}  // namespace zdn

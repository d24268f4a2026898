// SPDX-License-Identifier: MIT
#include "displays/door/door_limits.h"

#include <gtest/gtest.h>

namespace zdn {
namespace {

// Checks DoorLimits with times in nanoseconds passed in by the test, so nothing waits on a real
// clock. Notice gives the text due at a moment, NextChange the next moment at which something
// changes, and Reached the ending with its exit status.
constexpr std::int64_t kSecond = 1'000'000'000;

TEST(DoorLimitsTest, TheCallersTimeGivesTwoNoticesThenEnds) {
  const DoorLimits limits(5 * kSecond, 3, 0);  // three minutes from 5 s
  struct Moment {
    std::int64_t at;
    const char* notice;
  };
  // The end is 5 s + 180 s = 185 s, so the notices start at 65 s and 125 s. Each lasts ten
  // seconds, its last moment excluded.
  const Moment moments[] = {
      {64 * kSecond, ""},
      {65 * kSecond, "You have 2 minutes left."},
      {74 * kSecond, "You have 2 minutes left."},
      {75 * kSecond, ""},
      {125 * kSecond, "You have 1 minute left."},
      {135 * kSecond, ""},
  };
  for (const Moment& moment : moments) {
    EXPECT_EQ(limits.Notice(moment.at), moment.notice) << moment.at;
    EXPECT_FALSE(limits.Reached(moment.at));
  }
  EXPECT_EQ(limits.NextChange(0), 65 * kSecond);
  // The answer is later than the time asked about: at 65 s it is 75 s, not 65 s again.
  EXPECT_EQ(limits.NextChange(65 * kSecond), 75 * kSecond);
  EXPECT_EQ(limits.NextChange(135 * kSecond), 185 * kSecond);
  ASSERT_FALSE(limits.Reached(185 * kSecond - 1));
  const auto ending = limits.Reached(185 * kSecond);
  ASSERT_TRUE(ending);
  EXPECT_EQ(ending->exitCode, 252);
  EXPECT_FALSE(limits.NextChange(185 * kSecond));
}

TEST(DoorLimitsTest, EachKeyStartsTheIdleTimeAgain) {
  DoorLimits limits(0, std::nullopt, 300);
  EXPECT_EQ(limits.Notice(269 * kSecond), "");
  EXPECT_EQ(limits.Notice(270 * kSecond),
            "No key for a while: the door closes in 30 seconds unless you press one.");
  // The key moves both moments: the warning to 299 + 270 = 569 s, the end to 299 + 300 = 599 s.
  limits.KeyAt(299 * kSecond);
  EXPECT_EQ(limits.Notice(300 * kSecond), "");
  EXPECT_FALSE(limits.Reached(598 * kSecond));
  EXPECT_EQ(limits.NextChange(300 * kSecond), 569 * kSecond);
  const auto ending = limits.Reached(599 * kSecond);
  ASSERT_TRUE(ending);
  EXPECT_EQ(ending->exitCode, 253);
  // A short idle limit warns for half of it.
  EXPECT_EQ(DoorLimits(0, std::nullopt, 10).Notice(5 * kSecond),
            "No key for a while: the door closes in 5 seconds unless you press one.");
}

TEST(DoorLimitsTest, NoLimitsMeanNothingEverComes) {
  // An absent time limit is std::nullopt, but an absent idle limit is 0.
  const DoorLimits limits(0, std::nullopt, 0);
  EXPECT_EQ(limits.Notice(1'000'000 * kSecond), "");
  EXPECT_FALSE(limits.Reached(1'000'000 * kSecond));
  EXPECT_FALSE(limits.NextChange(0));
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/door/door_limits.h"

#include <algorithm>
#include <array>

#include "machine/dos/exit_status.h"

namespace zdn {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kNoticeShownFor = 10 * kSecond;
constexpr std::int64_t kIdleWarning = 30 * kSecond;

struct TimeNotice {
  int minutesLeft;
  const char* text;
};
constexpr std::array kTimeNotices = {
    TimeNotice{2, "You have 2 minutes left."},
    TimeNotice{1, "You have 1 minute left."},
};

}  // namespace

DoorLimits::DoorLimits(std::int64_t start, std::optional<int> minutesLeft, int idleSeconds)
    : idleSeconds_(idleSeconds), lastKeyAt_(start) {
  // A week at most, as the command line takes: no figure from outside can overflow the clock.
  constexpr int kLongestMinutes = 7 * 24 * 60;
  // A negative figure counts as 0, so Reached reports the time as up at `start` itself. The
  // longest, 10080 minutes, is about 6 * 10^14 ns, and the product is 64-bit because kMinute is.
  if (minutesLeft) timeUpAt_ = start + std::clamp(*minutesLeft, 0, kLongestMinutes) * kMinute;
}

// With 300 idle seconds the warning takes the last 30; with 40 it takes the last 20, since half is
// less.
std::int64_t DoorLimits::IdleWarning() const {
  return std::min<std::int64_t>(kIdleWarning, idleSeconds_ * kSecond / 2);
}

std::int64_t DoorLimits::IdleEnd() const {
  return lastKeyAt_ + idleSeconds_ * kSecond;
}

std::string DoorLimits::Notice(std::int64_t now) const {
  // The idle warning comes first and hides a time notice due at the same moment.
  if (idleSeconds_ > 0 && now >= IdleEnd() - IdleWarning())
    return "No key for a while: the door closes in " + std::to_string(IdleWarning() / kSecond) +
           " seconds unless you press one.";
  if (timeUpAt_)
    for (const TimeNotice& notice : kTimeNotices) {
      const std::int64_t at = *timeUpAt_ - notice.minutesLeft * kMinute;
      // The end is exclusive: with the time up at 600 s, the two-minute notice shows from 480 s
      // until just before 490 s.
      if (now >= at && now < at + kNoticeShownFor) return notice.text;
    }
  return {};
}

std::optional<DoorLimits::Ending> DoorLimits::Reached(std::int64_t now) const {
  // When both limits have passed, the time limit gives the exit code and the reason.
  if (timeUpAt_ && now >= *timeUpAt_)
    return Ending{kTimeUpExitCode, "time up", "Your time is up: the door closes."};
  if (idleSeconds_ > 0 && now >= IdleEnd())
    return Ending{kIdleExitCode, "idle for " + std::to_string(idleSeconds_) + " seconds",
                  "Too long without a key: the door closes."};
  return std::nullopt;
}

std::optional<std::int64_t> DoorLimits::NextChange(std::int64_t now) const {
  std::optional<std::int64_t> next;
  auto consider = [&](std::int64_t at) {
    // Strictly later than `now`: a loop that wakes exactly at one moment gets the next one, not
    // the same again.
    if (at > now && (!next || at < *next)) next = at;
  };
  if (idleSeconds_ > 0) {
    consider(IdleEnd() - IdleWarning());
    consider(IdleEnd());
  }
  if (timeUpAt_) {
    for (const TimeNotice& notice : kTimeNotices) {
      consider(*timeUpAt_ - notice.minutesLeft * kMinute);
      // A notice's going is a change too; this moment is the exclusive end in Notice.
      consider(*timeUpAt_ - notice.minutesLeft * kMinute + kNoticeShownFor);
    }
    consider(*timeUpAt_);
  }
  return next;
}

}  // namespace zdn

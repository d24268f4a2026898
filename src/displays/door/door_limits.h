// SPDX-License-Identifier: MIT
// The caller's time and the idle limit, on whatever steady clock the door keeps (nanoseconds):
// the notices they put on the caller's bottom row, and the end they come to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zdn {

class DoorLimits {
 public:
  // `minutesLeft` from `start` (none: no limit); `idleSeconds` without a key (0: no limit).
  DoorLimits(std::int64_t start, std::optional<int> minutesLeft, int idleSeconds);

  // A key (or Ctrl+C) came: the idle time starts again.
  void KeyAt(std::int64_t now) { lastKeyAt_ = now; }

  // The notice to show now; empty when none is due. "You have 2 minutes left." and "1 minute"
  // for ten seconds each; the idle warning from 30 s (or half the idle time) before the end.
  std::string Notice(std::int64_t now) const;

  struct Ending {
    int exitCode;
    std::string reason;   // for the log
    std::string message;  // for the caller
  };
  // The limit that has been reached, if one has.
  std::optional<Ending> Reached(std::int64_t now) const;

  // The next moment after `now` when a notice comes or goes or a limit is reached; nothing if
  // none will.
  std::optional<std::int64_t> NextChange(std::int64_t now) const;

 private:
  std::int64_t IdleWarning() const;
  std::int64_t IdleEnd() const;

  std::optional<std::int64_t> timeUpAt_;
  int idleSeconds_;
  std::int64_t lastKeyAt_;
};

}  // namespace zdn

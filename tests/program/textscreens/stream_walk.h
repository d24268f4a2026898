// SPDX-License-Identifier: MIT
// Walks a crunched screen code by code, operands skipped, to look at its form.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "program/textscreens/crunched_screen.h"

namespace zdn::testing {

struct StreamStep {
  CrunchCode code;
  std::size_t offset;  // of the code byte
};

struct StreamWalk {
  std::vector<StreamStep> steps;
  bool endsOnCodeBoundary = true;  // false if the last code's operands are cut off

  std::size_t Count(CrunchCode code) const {
    std::size_t n = 0;
    for (const StreamStep& step : steps) n += step.code == code;
    return n;
  }
};

inline StreamWalk WalkStream(std::span<const std::uint8_t> stream) {
  StreamWalk walk;
  for (std::size_t at = 0; at < stream.size();) {
    const CrunchCodeEntry entry = kCrunchCodes[stream[at]];
    if (at + entry.bytes > stream.size()) {
      walk.endsOnCodeBoundary = false;
      break;
    }
    walk.steps.push_back({entry.code, at});
    at += entry.bytes;
  }
  return walk;
}

}  // namespace zdn::testing

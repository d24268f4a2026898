// SPDX-License-Identifier: MIT
#include "displays/terminal/terminal_pacing.h"

namespace zdn {

bool FramePacer::MaySend(std::int64_t nowNs) const {
  return unanswered_ == 0 || nowNs >= lastSentNs_ + kAnswerTimeoutNs;
}

void FramePacer::Sent(std::int64_t nowNs) {
  // A frame sent after the timeout leaves two answers awaited: both must come, or the timeout pass
  // again, before MaySend allows another.
  ++unanswered_;
  lastSentNs_ = nowNs;
}

bool FramePacer::TakeAnswer(std::string_view reply) {
  // The zero check keeps the count from going negative.
  if (reply != kAnswer || unanswered_ == 0) return false;
  --unanswered_;
  return true;
}

std::optional<std::int64_t> FramePacer::GiveUpAt() const {
  if (unanswered_ == 0) return std::nullopt;
  return lastSentNs_ + kAnswerTimeoutNs;
}

}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/ansi/frame_pacer.h"

namespace zdn {

PacingProfile LocalTerminalPacing() {
  return {.query = "\x1b[5n"};
}

// A caller's round trip that takes longer than 3 s and than the frame takes at 1200 bit/s is
// given up (the answer was lost): the next frame goes anyway. Giving up sooner would fill the
// connection's buffers with frames a slow caller then has to wait through.
PacingProfile CallerPacing() {
  return {.query = "\x1b[6n", .slowestBitsPerSecond = 1200};
}

bool FramePacer::MaySend(std::int64_t nowNs) const {
  return unanswered_ == 0 || nowNs >= giveUpAt_;
}

void FramePacer::Sent(std::int64_t nowNs, std::size_t frameBytes) {
  ++unanswered_;
  giveUpAt_ = nowNs + profile_.answerTimeoutNs;
  if (profile_.slowestBitsPerSecond > 0)
    giveUpAt_ +=
        static_cast<std::int64_t>(frameBytes) * 10 * 1'000'000'000 / profile_.slowestBitsPerSecond;
}

bool FramePacer::TakeAnswer() {
  if (unanswered_ == 0) return false;
  --unanswered_;
  return true;
}

std::optional<std::int64_t> FramePacer::GiveUpAt() const {
  if (unanswered_ == 0) return std::nullopt;
  return giveUpAt_;
}

}  // namespace zdn

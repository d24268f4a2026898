// SPDX-License-Identifier: MIT
#include "displays/ansi/frame_pacer.h"

#include <algorithm>

namespace zdn {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
// A round trip this much longer than the latency shows the link's rate; a shorter excess may
// be no more than a busy machine's hold-up.
constexpr std::int64_t kMeasurableNs = 200'000'000;
// A picture reaches the far end in good time within this beyond the latency.
constexpr std::int64_t kGoodTimeNs = kSecond;

}  // namespace

PacingProfile LocalTerminalPacing() {
  return {.query = "\x1b[5n"};
}

// A caller's round trip that takes longer than 3 s and than the frame takes at 1200 bit/s is
// given up (the answer was lost): the next frame goes anyway. Giving up sooner would fill the
// connection's buffers with frames a slow caller then has to wait through.
PacingProfile CallerPacing() {
  return {.query = "\x1b[6n", .slowestBitsPerSecond = 1200};
}

void LinkMeter::RoundTrip(std::int64_t ns, std::size_t bytes) {
  if (ns < 0) return;
  latency_ = std::min(ns, latency_.value_or(ns));
  const std::int64_t carrying = ns - *latency_;
  if (carrying < kMeasurableNs || bytes == 0) return;
  rates_[0] = rates_[1];
  rates_[1] = std::max<std::int64_t>(
      1, static_cast<std::int64_t>(static_cast<double>(bytes) * kSecond / carrying));
}

std::optional<std::int64_t> LinkMeter::BytesPerSecond() const {
  const std::int64_t best = std::max(rates_[0], rates_[1]);
  if (best == 0) return std::nullopt;
  return best;
}

std::int64_t LinkMeter::CarryTime(std::size_t bytes) const {
  const auto rate = BytesPerSecond();
  if (!rate) return 0;
  return static_cast<std::int64_t>(static_cast<double>(bytes) * kSecond / *rate);
}

bool CarriesInGoodTime(const LinkMeter& link, std::size_t bytes) {
  return link.CarryTime(bytes) <= kGoodTimeNs;
}

bool FramePacer::MaySend(std::int64_t nowNs) const {
  return unanswered_ == 0 || nowNs >= giveUpAt_;
}

void FramePacer::Sent(std::int64_t nowNs, std::size_t frameBytes) {
  measuring_ = unanswered_ == 0;
  sentAt_ = nowNs;
  sentBytes_ = frameBytes;
  ++unanswered_;
  // The frame's time on the link: at the slowest rate the profile allows for, or at the rate
  // the link has shown, whichever is longer.
  std::int64_t carrying = link_.CarryTime(frameBytes);
  if (profile_.slowestBitsPerSecond > 0)
    carrying = std::max<std::int64_t>(carrying, static_cast<std::int64_t>(frameBytes) * 10 *
                                                    kSecond / profile_.slowestBitsPerSecond);
  giveUpAt_ = nowNs + profile_.answerTimeoutNs + carrying;
}

bool FramePacer::TakeAnswer(std::int64_t nowNs) {
  if (unanswered_ == 0) return false;
  --unanswered_;
  if (measuring_ && unanswered_ == 0) link_.RoundTrip(nowNs - sentAt_, sentBytes_);
  measuring_ = false;
  return true;
}

std::optional<std::int64_t> FramePacer::GiveUpAt() const {
  if (unanswered_ == 0) return std::nullopt;
  return giveUpAt_;
}

}  // namespace zdn

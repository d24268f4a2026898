// SPDX-License-Identifier: MIT
#include "displays/door/door_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "displays/door/telnet.h"

namespace zdn {

void DoorOutput::Send(std::string_view bytes) {
  if (!telnet_) return SendProtocol(bytes);
  std::string escaped;
  TelnetLayer::Escape(bytes, escaped);
  SendProtocol(escaped);
}

void DoorOutput::SendProtocol(std::string_view bytes) {
  if (bytes.empty() || broken_) return;
  // The part of pending_ before pendingFrom_ is already written and does not count: 200000 bytes
  // with 150000 sent leave room for 212144 more.
  if (pending_.size() - pendingFrom_ + bytes.size() > kMostKept) {
    overflowed_ = true;
    return;
  }
  // What went already makes room first.
  if (pendingFrom_ > 0 && pending_.size() + bytes.size() > kMostKept) {
    // Moving the rest to the front is put off until the string itself would pass the bound, as
    // each erase shifts all that is left.
    pending_.erase(0, pendingFrom_);
    pendingFrom_ = 0;
  }
  pending_ += bytes;
}

void DoorOutput::Drop() {
  pending_.clear();
  pendingFrom_ = 0;
}

std::optional<std::string> DoorOutput::Flush() {
  while (pendingFrom_ < pending_.size()) {
    const ssize_t written =
        ::write(fd_, pending_.data() + pendingFrom_, pending_.size() - pendingFrom_);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return std::nullopt;
    // A write that takes nothing sets no errno, so EPIPE stands in for it.
    if (written <= 0) {
      const std::string why = std::string("write: ") + std::strerror(written < 0 ? errno : EPIPE);
      broken_ = true;
      Drop();
      return why;
    }
    bytesSent_ += static_cast<std::uint64_t>(written);
    pendingFrom_ += static_cast<std::size_t>(written);
  }
  // Empty looks at pending_ alone, so the string is cleared once its last byte has gone.
  Drop();
  return std::nullopt;
}

void DoorOutput::FlushFor(std::int64_t timeoutNs) {
  using Clock = std::chrono::steady_clock;
  const auto giveUp = Clock::now() + std::chrono::nanoseconds(timeoutNs);
  while (!pending_.empty() && !broken_) {
    if (Flush() || pending_.empty()) return;
    // Cut to whole milliseconds: with 2.7 ms left, poll waits up to 3, and with less than 1 left
    // the wait is over.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
    if (left.count() <= 0) return;
    pollfd polled{fd_, POLLOUT, 0};
    ::poll(&polled, 1, static_cast<int>(left.count()) + 1);
  }
}

}  // namespace zdn

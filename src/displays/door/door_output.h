// SPDX-License-Identifier: MIT
// The bytes on their way to the caller: written as far as the connection takes them without
// waiting, the rest kept for when it can take more. With telnet, what the terminal is to show
// has FFh doubled; telnet's own commands go as they are.
//
// A caller who never reads can still make the door send (telnet answers, echoes), so what is
// kept has a bound: room for a whole frame and more. Bytes that would go past it are not kept
// at all, never a part of them, so no sequence is cut; the door then forgets what the
// caller's screen shows, and its next frame, sent once the rest has gone, draws it anew.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zdn {

class DoorOutput {
 public:
  static constexpr std::size_t kMostKept = 256 * 1024;

  DoorOutput(int fd, bool telnet) : fd_(fd), telnet_(telnet) {}

  void Send(std::string_view bytes);
  void SendProtocol(std::string_view bytes);

  // Writes what the connection takes now. Returns why not, once the connection is gone;
  // everything kept is dropped then, and nothing is sent any more.
  std::optional<std::string> Flush();
  // At the end: waits up to `timeoutNs` for the rest to go.
  void FlushFor(std::int64_t timeoutNs);
  // What is kept is of no use any more (the run ends with a message of its own).
  void Drop();

  bool Empty() const { return pending_.empty(); }
  // Bytes were left out since the last call for want of room.
  bool TakeOverflow() { return std::exchange(overflowed_, false); }
  std::uint64_t BytesSent() const { return bytesSent_; }

 private:
  int fd_;
  bool telnet_;
  bool broken_ = false;
  bool overflowed_ = false;
  std::string pending_;
  std::size_t pendingFrom_ = 0;
  std::uint64_t bytesSent_ = 0;
};

}  // namespace zdn

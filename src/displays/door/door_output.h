// SPDX-License-Identifier: MIT
// The bytes on their way to the caller: written as far as the connection takes them without
// waiting, the rest kept for when it can take more. With telnet, what the terminal is to show
// has FFh doubled; telnet's own commands go as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zdn {

class DoorOutput {
 public:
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
  std::uint64_t BytesSent() const { return bytesSent_; }

 private:
  int fd_;
  bool telnet_;
  bool broken_ = false;
  std::string pending_;
  std::size_t pendingFrom_ = 0;
  std::uint64_t bytesSent_ = 0;
};

}  // namespace zdn

// SPDX-License-Identifier: MIT
// The telnet protocol, for a connection the door owns itself (a socket unit, no board between):
// the options a BBS terminal expects are offered, every other one refused, and what is left of
// the bytes is the caller's input. Commands cut short at the end of a read go on in the next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zdn {

struct WindowSize {
  int columns = 0;
  int rows = 0;
  bool operator==(const WindowSize&) const = default;
};

class TelnetLayer {
 public:
  TelnetLayer();
  // What the door says first: WILL ECHO, WILL and DO SGA, WILL and DO BINARY, DO TTYPE,
  // DO NAWS.
  static std::string Opening();

  // Takes bytes from the caller: appends their data to `data` and what must be answered to
  // `reply`.
  void Feed(std::string_view bytes, std::string& data, std::string& reply);

  // Doubles the byte FFh, which the door never sends but a telnet peer must see doubled.
  static void Escape(std::string_view bytes, std::string& out);

  // The last window size the caller told (NAWS); nothing until it does.
  std::optional<WindowSize> Size() const { return size_; }
  // The caller's terminal type (TTYPE), lower case, padding taken off; empty until told.
  const std::string& TerminalType() const { return terminalType_; }

 private:
  enum class State { Data, Command, Option, Subnegotiation, SubnegotiationCommand };
  void Negotiate(std::uint8_t verb, std::uint8_t option, std::string& reply);
  void EndSubnegotiation();

  State state_ = State::Data;
  std::uint8_t verb_ = 0;
  std::string subnegotiation_;
  // What we have said of each option, starting with the opening's offers.
  bool saidWill_[256]{};
  bool saidDo_[256]{};
  bool askedType_ = false;
  std::optional<WindowSize> size_;
  std::string terminalType_;
};

}  // namespace zdn

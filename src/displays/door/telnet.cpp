// SPDX-License-Identifier: MIT
#include "displays/door/telnet.h"

#include <algorithm>
#include <cctype>

namespace zdn {
namespace {

constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                       kSe = 240;
constexpr std::uint8_t kBinary = 0, kEcho = 1, kSga = 3, kTtype = 24, kNaws = 31;
constexpr std::uint8_t kTtypeIs = 0, kTtypeSend = 1;
// Longer subnegotiations are cut: nothing the door reads needs more.
constexpr std::size_t kLongestSubnegotiation = 64;

// What the door says first, in this order: what it does itself (WILL) and wants of the caller
// (DO). Every other option is refused.
struct Offer {
  std::uint8_t verb;
  std::uint8_t option;
};
constexpr Offer kOpening[] = {{kWill, kEcho}, {kWill, kSga}, {kDo, kSga}, {kWill, kBinary},
                              {kDo, kBinary}, {kDo, kTtype}, {kDo, kNaws}};

std::string Command(std::uint8_t verb, std::uint8_t option) {
  return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

}  // namespace

TelnetLayer::TelnetLayer() {
  // The opening's offers are said already: the caller's agreeing to them needs no answer.
  for (const Offer& offer : kOpening)
    (offer.verb == kWill ? saidWill_ : saidDo_)[offer.option] = true;
}

std::string TelnetLayer::Opening() {
  std::string opening;
  for (const Offer& offer : kOpening) opening += Command(offer.verb, offer.option);
  return opening;
}

void TelnetLayer::Escape(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    out += c;
    if (static_cast<std::uint8_t>(c) == kIac) out += c;
  }
}

void TelnetLayer::Negotiate(std::uint8_t verb, std::uint8_t option, std::string& reply) {
  // Each option is answered once at most, whatever the peer repeats: what keeps two agreeing
  // peers from looping, and a flood of commands from growing the replies. The options the door
  // offered were said in the opening, so an option not yet said is one it refuses.
  switch (verb) {
    case kWill:
      if (!saidDo_[option]) reply += Command(kDont, option);
      saidDo_[option] = true;
      if (option == kTtype && !askedType_) {
        askedType_ = true;
        const char send[] = {static_cast<char>(kIac),   static_cast<char>(kSb),
                             static_cast<char>(kTtype), static_cast<char>(kTtypeSend),
                             static_cast<char>(kIac),   static_cast<char>(kSe)};
        reply.append(send, sizeof send);
      }
      break;
    case kDo:
      if (!saidWill_[option]) reply += Command(kWont, option);
      saidWill_[option] = true;
      break;
    default:
      // Refusals are taken as they come, never argued with.
      break;
  }
}

void TelnetLayer::EndSubnegotiation() {
  const std::string& body = subnegotiation_;
  if (body.empty()) return;
  const auto option = static_cast<std::uint8_t>(body[0]);
  if (option == kNaws && body.size() >= 5) {
    auto word = [&](std::size_t at) {
      return (static_cast<std::uint8_t>(body[at]) << 8) | static_cast<std::uint8_t>(body[at + 1]);
    };
    size_ = WindowSize{word(1), word(3)};
  } else if (option == kTtype && body.size() >= 2 &&
             static_cast<std::uint8_t>(body[1]) == kTtypeIs) {
    std::string type;
    for (char c : body.substr(2))
      if (c != '\0') type += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    terminalType_ = type;
  }
}

void TelnetLayer::Feed(std::string_view bytes, std::string& data, std::string& reply) {
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    switch (state_) {
      case State::Data:
        if (byte == kIac)
          state_ = State::Command;
        else
          data += c;
        break;
      case State::Command:
        if (byte == kIac) {
          data += c;  // IAC IAC is the data byte FFh
          state_ = State::Data;
        } else if (byte >= kWill && byte <= kDont) {
          verb_ = byte;
          state_ = State::Option;
        } else if (byte == kSb) {
          subnegotiation_.clear();
          state_ = State::Subnegotiation;
        } else {
          state_ = State::Data;  // every other command means nothing to the door
        }
        break;
      case State::Option:
        Negotiate(verb_, byte, reply);
        state_ = State::Data;
        break;
      case State::Subnegotiation:
        if (byte == kIac)
          state_ = State::SubnegotiationCommand;
        else if (subnegotiation_.size() < kLongestSubnegotiation)
          subnegotiation_ += c;
        break;
      case State::SubnegotiationCommand:
        if (byte == kIac) {
          if (subnegotiation_.size() < kLongestSubnegotiation) subnegotiation_ += c;
          state_ = State::Subnegotiation;
        } else if (byte == kSe) {
          EndSubnegotiation();
          state_ = State::Data;
        } else {
          // Another command cuts the subnegotiation short: it is dropped, the command kept.
          subnegotiation_.clear();
          state_ = State::Command;
          Feed(std::string_view(&c, 1), data, reply);
        }
        break;
    }
  }
}

}  // namespace zdn

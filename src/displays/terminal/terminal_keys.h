// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends into the keys of the PC's keyboard: escape sequences of
// both cursor-key modes and of the common terminals, UTF-8 into code page 437, and the bytes
// that stand for Ctrl+Break and for suspending the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "displays/terminal/terminal_codeset.h"
#include "machine/keyboard.h"

namespace zdn {

struct TerminalEvent {
  enum class Kind {
    Key,
    Break,    // Ctrl+C
    Suspend,  // Ctrl+Z
    Reply,    // the terminal's answer to a query, in `reply`
  };
  Kind kind = Kind::Key;
  KeyStroke key{};
  std::string reply;
  bool operator==(const TerminalEvent&) const = default;
};

class KeyDecoder {
 public:
  // The terminal's characters: UTF-8, or single bytes of code page 437 or of some other set.
  explicit KeyDecoder(Codeset codeset = Codeset::Utf8) : codeset_(codeset) {}

  // How long the rest of an escape sequence may take to come: a lone Esc is the Esc key once
  // this has passed. Long enough for a sequence split over an SSH connection's packets.
  static constexpr std::int64_t kSequenceTimeoutNs = 60'000'000;

  // Takes in bytes read at `nowNs` (any steady clock in nanoseconds) and appends the events
  // they complete. An unfinished sequence at the end is held for the next bytes.
  void Feed(std::string_view bytes, std::int64_t nowNs, std::vector<TerminalEvent>& events);

  // When the held bytes are to be given up as keys; nothing when none are held.
  std::optional<std::int64_t> GiveUpAt() const;

  // Gives up the held bytes if their time has come: a lone Esc becomes the Esc key.
  void Expire(std::int64_t nowNs, std::vector<TerminalEvent>& events);

 private:
  void Decode(bool giveUp, std::vector<TerminalEvent>& events);

  Codeset codeset_;
  std::string held_;
  std::int64_t heldSince_ = 0;
  // An answer too long to be one was dropped: its rest is dropped as it comes, up to its
  // terminator, or until the bytes stop coming for a sequence's time.
  bool skippingString_ = false;
  std::int64_t lastBytesAt_ = 0;
};

}  // namespace zdn

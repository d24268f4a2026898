// SPDX-License-Identifier: MIT
// The caller's bytes (after telnet, if any) as keys of the PC's keyboard: the keys BBS
// terminals send, DoorWay's NUL + scan code, one Enter for CR, CR LF, CR NUL or LF, and the
// terminal's answers to the door's questions kept apart from the keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keyboard.h"

namespace zdn {

struct DoorEvent {
  enum class Kind {
    Key,
    Break,             // Ctrl+C
    CursorReport,      // CSI row ; column R
    DeviceAttributes,  // CSI = ... c, CSI ? ... c or CSI < ... c; `text` is what is between
  };
  Kind kind = Kind::Key;
  KeyStroke key{};
  int row = 0, column = 0;  // CursorReport, 1-based
  std::string text;         // DeviceAttributes: the parameters with their leading mark
  bool operator==(const DoorEvent&) const = default;
};

class DoorKeyDecoder {
 public:
  // A lone Esc is the Esc key when nothing follows it within this time: networks split
  // sequences more than a local terminal does.
  static constexpr std::int64_t kLoneEscapeNs = 400'000'000;

  // UTF-8 terminals send UTF-8; their characters become code page 437 bytes.
  void SetUtf8(bool utf8) { utf8_ = utf8; }

  // Takes in bytes read at `nowNs` and appends the events they complete; an unfinished
  // sequence at the end is held for the next bytes.
  void Feed(std::string_view bytes, std::int64_t nowNs, std::vector<DoorEvent>& events);

  // When the held bytes are given up (a lone Esc becomes the key); nothing when none are held.
  std::optional<std::int64_t> GiveUpAt() const;
  void Expire(std::int64_t nowNs, std::vector<DoorEvent>& events);

 private:
  void Decode(bool giveUp, std::vector<DoorEvent>& events);
  std::size_t DecodeEscape(std::string_view held, bool giveUp, std::vector<DoorEvent>& events);

  std::string held_;
  std::int64_t heldSince_ = 0;
  bool utf8_ = false;
  bool afterCarriageReturn_ = false;  // a LF or NUL right after CR is part of the Enter
};

}  // namespace zdn

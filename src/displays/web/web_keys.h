// SPDX-License-Identifier: MIT
// Keys at the web page as the PC's keyboard would give them.
#pragma once

#include <string>
#include <string_view>

#include "machine/hardware/keyboard.h"

namespace zdn {

// A keydown event as the page reports it.
struct WebKeyEvent {
  std::string_view code;  // KeyboardEvent.code: the key's place on the keyboard ("KeyQ")
  std::string_view key;   // KeyboardEvent.key: what it types ("q", "Enter", "ArrowUp")
  bool ctrl = false;
  bool alt = false;
};

struct WebKey {
  enum class Kind {
    None,   // nothing for the machine (a modifier alone, a dead key)
    Key,    // `key` goes into the keyboard
    Text,   // `text`: code page 437 characters, one key each
    Break,  // Ctrl+Break
  };
  Kind kind = Kind::None;
  KeyStroke key{};
  std::string text;
  bool operator==(const WebKey&) const = default;
};

// Ctrl and Alt letters go by the key's place, as the PC's scan codes do, so that they are the
// same on every layout; everything else by what the key types.
WebKey MapWebKey(const WebKeyEvent& event);

}  // namespace zdn

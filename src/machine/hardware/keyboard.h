// SPDX-License-Identifier: MIT
// The BIOS keyboard buffer: a queue of key codes and the Ctrl+Break flag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "machine/hardware/key_codes.h"

namespace zdn {

// One key press as the BIOS reports it: a character code, or for a key without a character
// (arrows, function keys) the code 0 followed by the key's scan code.
struct KeyStroke {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;  // used only when code is 0

  static constexpr KeyStroke Character(std::uint8_t c) { return {c, 0}; }
  static constexpr KeyStroke Extended(std::uint8_t scan) { return {0, scan}; }
  bool operator==(const KeyStroke&) const = default;
};

// Keys by name, as the key script and the displays name them.
std::optional<KeyStroke> KeyByName(std::string_view name);

enum class KeyOrigin { Display, Script };

// Keys typed at a display wait here until the program takes them. The outside world fills it,
// so it has a bound, and a key beyond it is dropped, as the PC's BIOS dropped one with its
// buffer full. The bound is room for a paste of all the answers at once and then some (a
// paste of 10,000 characters and the Enter after it, taken in while the program is still
// busy with the paste's first keys), at a few hundred kilobytes at most. Keys of a key script
// are the user's own and not counted.
inline constexpr std::size_t kKeyboardCapacity = 16384;

class Keyboard {
 public:
  // False when the key was dropped: the queue was full.
  bool Push(KeyStroke key, KeyOrigin origin = KeyOrigin::Display);
  bool HasCode() const { return !codes_.empty(); }
  // Takes the next code; the caller checks HasCode first.
  struct Taken {
    std::uint8_t code;
    bool endsScriptKey;  // the last code of a key that came from the key script
  };
  Taken Pop();
  bool HasScriptKey() const { return scriptCodes_ > 0; }
  // Keys typed at a display and not yet taken (held ones included).
  std::size_t DisplayKeys() const { return displayKeys_ + held_.size(); }

  // While a key script plays, keys typed at the display wait behind it.
  void HoldDisplayKeys(bool hold);

  void RequestBreak() { breakRequested_ = true; }
  bool BreakRequested() const { return breakRequested_; }
  void ClearBreak() { breakRequested_ = false; }

 private:
  struct Code {
    std::uint8_t value;
    KeyOrigin origin;
    bool last;
  };
  std::deque<Code> codes_;
  std::deque<KeyStroke> held_;
  bool holdDisplayKeys_ = false;
  int scriptCodes_ = 0;
  std::size_t displayKeys_ = 0;  // keys, not codes, in codes_ from a display
  bool breakRequested_ = false;
};

}  // namespace zdn

/*
 * Turns key names into keystrokes and queues keystrokes as single byte codes for the program to
 * take one at a time. Each code carries its origin, so display keys can be held back while script
 * keys still get in. A held key waits in held_ as a whole stroke; releasing the hold splits it
 * into codes_, in order of arrival.
 */
#include "machine/keyboard.h"

#include <array>
#include <utility>

namespace zdn {
namespace {

struct NamedKey {
  std::string_view name;
  KeyStroke key;
};

constexpr std::array kNamedKeys = {
    NamedKey{"Enter", KeyStroke::Character(13)},    NamedKey{"Esc", KeyStroke::Character(27)},
    NamedKey{"Backspace", KeyStroke::Character(8)}, NamedKey{"Tab", KeyStroke::Character(9)},
    NamedKey{"Up", KeyStroke::Extended(72)},        NamedKey{"Down", KeyStroke::Extended(80)},
    NamedKey{"Left", KeyStroke::Extended(75)},      NamedKey{"Right", KeyStroke::Extended(77)},
    NamedKey{"Home", KeyStroke::Extended(71)},      NamedKey{"End", KeyStroke::Extended(79)},
    NamedKey{"PgUp", KeyStroke::Extended(73)},      NamedKey{"PgDn", KeyStroke::Extended(81)},
    NamedKey{"Ins", KeyStroke::Extended(82)},       NamedKey{"Del", KeyStroke::Extended(83)},
    NamedKey{"F1", KeyStroke::Extended(59)},        NamedKey{"F2", KeyStroke::Extended(60)},
    NamedKey{"F3", KeyStroke::Extended(61)},        NamedKey{"F4", KeyStroke::Extended(62)},
    NamedKey{"F5", KeyStroke::Extended(63)},        NamedKey{"F6", KeyStroke::Extended(64)},
    NamedKey{"F7", KeyStroke::Extended(65)},        NamedKey{"F8", KeyStroke::Extended(66)},
    NamedKey{"F9", KeyStroke::Extended(67)},        NamedKey{"F10", KeyStroke::Extended(68)},
    NamedKey{"F11", KeyStroke::Extended(133)},      NamedKey{"F12", KeyStroke::Extended(134)},
};

}  // namespace

std::optional<KeyStroke> KeyByName(std::string_view name) {
  for (const auto& named : kNamedKeys)
    if (named.name == name) return named.key;
  constexpr std::string_view kCtrl = "Ctrl+";
  // Exactly one capital may follow the prefix: "Ctrl+C" gives 'C' - 'A' + 1 = 3, while "Ctrl+c"
  // and "Ctrl+F1" give nothing.
  if (name.size() == kCtrl.size() + 1 && name.starts_with(kCtrl)) {
    const char letter = name.back();
    if (letter >= 'A' && letter <= 'Z')
      return KeyStroke::Character(static_cast<std::uint8_t>(letter - 'A' + 1));
  }
  return std::nullopt;
}

void Keyboard::Push(KeyStroke key, KeyOrigin origin) {
  if (origin == KeyOrigin::Display && holdDisplayKeys_) {
    held_.push_back(key);
    return;
  }
  // A stroke with code 0 and scan 72 queues two codes, 0 and then 72, and only the second is
  // marked as the key's last.
  const int count = key.code == 0 ? 2 : 1;
  codes_.push_back({key.code, origin, count == 1});
  if (count == 2) codes_.push_back({key.scan, origin, true});
  if (origin == KeyOrigin::Script) scriptCodes_ += count;
}

void Keyboard::HoldDisplayKeys(bool hold) {
  // The flag must change before the loop: with it still set, Push would put each key back into
  // held_ and the loop would not end.
  holdDisplayKeys_ = hold;
  if (hold) return;
  while (!held_.empty()) {
    Push(held_.front(), KeyOrigin::Display);
    held_.pop_front();
  }
}

// The queue must not be empty. For a two-code script key the first Pop reports false and the
// second true, so the key counts as taken once.
Keyboard::Taken Keyboard::Pop() {
  const Code code = codes_.front();
  codes_.pop_front();
  const bool fromScript = code.origin == KeyOrigin::Script;
  if (fromScript) --scriptCodes_;
  return {code.value, fromScript && code.last};
}

}  // namespace zdn

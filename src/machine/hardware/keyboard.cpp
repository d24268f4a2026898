// SPDX-License-Identifier: MIT
#include "machine/hardware/keyboard.h"

#include <array>
#include <utility>

namespace zdn {
namespace {

// Turns key names into strokes and queues strokes as the one or two codes the program takes. Push
// splits a stroke into codes or, while display keys are held, sets it aside whole; releasing the
// hold sends those strokes through Push again in their order. Pop takes codes from the front. The
// counters beside the queue are changed by both Push and Pop and must stay in step with it.
struct NamedKey {
  std::string_view name;
  KeyStroke key;
};

using namespace key_code;
using namespace scan_code;

constexpr std::array kNamedKeys = {
    NamedKey{"Enter", KeyStroke::Character(kEnter)},
    NamedKey{"Esc", KeyStroke::Character(kEsc)},
    NamedKey{"Backspace", KeyStroke::Character(kBackspace)},
    NamedKey{"Tab", KeyStroke::Character(kTab)},
    NamedKey{"Up", KeyStroke::Extended(kUp)},
    NamedKey{"Down", KeyStroke::Extended(kDown)},
    NamedKey{"Left", KeyStroke::Extended(kLeft)},
    NamedKey{"Right", KeyStroke::Extended(kRight)},
    NamedKey{"Home", KeyStroke::Extended(kHome)},
    NamedKey{"End", KeyStroke::Extended(kEnd)},
    NamedKey{"PgUp", KeyStroke::Extended(kPgUp)},
    NamedKey{"PgDn", KeyStroke::Extended(kPgDn)},
    NamedKey{"Ins", KeyStroke::Extended(kIns)},
    NamedKey{"Del", KeyStroke::Extended(kDel)},
    NamedKey{"F1", KeyStroke::Extended(kF1)},
    NamedKey{"F2", KeyStroke::Extended(kF2)},
    NamedKey{"F3", KeyStroke::Extended(kF3)},
    NamedKey{"F4", KeyStroke::Extended(kF4)},
    NamedKey{"F5", KeyStroke::Extended(kF5)},
    NamedKey{"F6", KeyStroke::Extended(kF6)},
    NamedKey{"F7", KeyStroke::Extended(kF7)},
    NamedKey{"F8", KeyStroke::Extended(kF8)},
    NamedKey{"F9", KeyStroke::Extended(kF9)},
    NamedKey{"F10", KeyStroke::Extended(kF10)},
    NamedKey{"F11", KeyStroke::Extended(kF11)},
    NamedKey{"F12", KeyStroke::Extended(kF12)},
};

}  // namespace

std::optional<KeyStroke> KeyByName(std::string_view name) {
  for (const auto& named : kNamedKeys)
    if (named.name == name) return named.key;
  constexpr std::string_view kCtrl = "Ctrl+";
  // Exactly one character may follow the prefix, and only a capital: "Ctrl+C" gives code 3, while
  // "Ctrl+c" and "Ctrl+" give nothing.
  if (name.size() == kCtrl.size() + 1 && name.starts_with(kCtrl)) {
    const char letter = name.back();
    if (letter >= 'A' && letter <= 'Z') return KeyStroke::Character(Ctrl(letter));
  }
  return std::nullopt;
}

bool Keyboard::Push(KeyStroke key, KeyOrigin origin) {
  if (origin == KeyOrigin::Display) {
    if (DisplayKeys() >= kKeyboardCapacity) return false;
    if (holdDisplayKeys_) {
      held_.push_back(key);
      return true;
    }
    ++displayKeys_;
  }
  // Up is queued as 0, then 72, and only the 72 is marked last.
  const int count = key.code == 0 ? 2 : 1;
  codes_.push_back({key.code, origin, count == 1});
  if (count == 2) codes_.push_back({key.scan, origin, true});
  if (origin == KeyOrigin::Script) scriptCodes_ += count;
  return true;
}

void Keyboard::HoldDisplayKeys(bool hold) {
  holdDisplayKeys_ = hold;
  if (hold) return;
  // Counted already: they move from one queue to the other.
  while (!held_.empty()) {
    const KeyStroke key = held_.front();
    // The key must leave held_ before Push, or DisplayKeys would count it twice: with 16384 keys
    // waiting, taking it out first makes 16383, and Push accepts it.
    held_.pop_front();
    Push(key, KeyOrigin::Display);
  }
}

Keyboard::Taken Keyboard::Pop() {
  const Code code = codes_.front();
  codes_.pop_front();
  const bool fromScript = code.origin == KeyOrigin::Script;
  if (fromScript) --scriptCodes_;
  // Display keys are counted whole, so a two-code key gives up its place only with its second
  // code.
  if (!fromScript && code.last) --displayKeys_;
  return {code.value, fromScript && code.last};
}

}  // namespace zdn

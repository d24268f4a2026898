// SPDX-License-Identifier: MIT
#include "displays/web/web_keys.h"

#include <array>

#include "machine/cp437.h"

namespace zdn {
namespace {

struct KeyName {
  std::string_view web;  // KeyboardEvent.key
  std::string_view pc;   // as platform/keyboard names it
};

constexpr std::array kNamedKeys = {
    KeyName{"Enter", "Enter"},
    KeyName{"Escape", "Esc"},
    KeyName{"Backspace", "Backspace"},
    KeyName{"Tab", "Tab"},
    KeyName{"ArrowUp", "Up"},
    KeyName{"ArrowDown", "Down"},
    KeyName{"ArrowLeft", "Left"},
    KeyName{"ArrowRight", "Right"},
    KeyName{"Home", "Home"},
    KeyName{"End", "End"},
    KeyName{"PageUp", "PgUp"},
    KeyName{"PageDown", "PgDn"},
    KeyName{"Insert", "Ins"},
    KeyName{"Delete", "Del"},
    KeyName{"F1", "F1"},
    KeyName{"F2", "F2"},
    KeyName{"F3", "F3"},
    KeyName{"F4", "F4"},
    KeyName{"F5", "F5"},
    KeyName{"F6", "F6"},
    KeyName{"F7", "F7"},
    KeyName{"F8", "F8"},
    KeyName{"F9", "F9"},
    KeyName{"F10", "F10"},
    KeyName{"F11", "F11"},
    KeyName{"F12", "F12"},
};

// The PC's scan codes of the letter keys, A to Z: Alt with a letter gives 0, then this.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                           36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                           31, 20, 22, 47, 17, 45, 21, 44};

// "KeyA" .. "KeyZ": the letter's index, or -1.
int LetterIndex(std::string_view code) {
  if (code.size() != 4 || !code.starts_with("Key")) return -1;
  const char letter = code[3];
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

}  // namespace

WebKey MapWebKey(const WebKeyEvent& event) {
  const int letter = LetterIndex(event.code);
  // Ctrl+Alt is how some layouts type their third characters (AltGr): those are text.
  const bool ctrlOnly = event.ctrl && !event.alt;
  const bool altOnly = event.alt && !event.ctrl;
  if (ctrlOnly && (event.code == "Pause" || event.key == "Cancel" || event.code == "KeyC"))
    return {WebKey::Kind::Break};
  if (ctrlOnly && letter >= 0)
    return {WebKey::Kind::Key, KeyStroke::Character(static_cast<std::uint8_t>(letter + 1))};
  if (altOnly && letter >= 0)
    return {WebKey::Kind::Key,
            KeyStroke::Extended(kLetterScanCodes[static_cast<std::size_t>(letter)])};
  for (const auto& named : kNamedKeys)
    if (named.web == event.key)
      return {WebKey::Kind::Key, KeyByName(named.pc).value_or(KeyStroke{})};
  // A key that types one character; longer values name keys ("Shift", "Dead", "Unidentified").
  if (event.key.empty() || DecodeUtf8(event.key).length != event.key.size()) return {};
  if (event.ctrl != event.alt) return {};  // Ctrl or Alt with a key that is not a letter
  return {WebKey::Kind::Text, {}, Utf8ToCp437(event.key, '?')};
}

}  // namespace zdn

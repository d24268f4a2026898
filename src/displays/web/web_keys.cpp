// SPDX-License-Identifier: MIT
#include "displays/web/web_keys.h"

#include <array>
#include <optional>

#include "machine/dos/cp437.h"
#include "machine/hardware/key_codes.h"

namespace zdn {
namespace {

// The keys the page names otherwise than machine/keyboard does; the others (Enter, Tab, Home,
// End, F1 to F12) have the same names in both.
struct KeyName {
  std::string_view web;  // KeyboardEvent.key
  std::string_view pc;   // as machine/keyboard names it
};

constexpr std::array kRenamedKeys = {
    KeyName{"Escape", "Esc"},     KeyName{"ArrowUp", "Up"},       KeyName{"ArrowDown", "Down"},
    KeyName{"ArrowLeft", "Left"}, KeyName{"ArrowRight", "Right"}, KeyName{"PageUp", "PgUp"},
    KeyName{"PageDown", "PgDn"},  KeyName{"Insert", "Ins"},       KeyName{"Delete", "Del"},
};

std::string_view PcName(std::string_view webName) {
  for (const auto& renamed : kRenamedKeys)
    if (renamed.web == webName) return renamed.pc;
  return webName;
}

// The letter of "KeyA" .. "KeyZ", the key's place whatever the layout types there.
std::optional<char> Letter(std::string_view code) {
  if (code.size() != 4 || !code.starts_with("Key")) return std::nullopt;
  const char letter = code[3];
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

}  // namespace

WebKey MapWebKey(const WebKeyEvent& event) {
  const std::optional<char> letter = Letter(event.code);
  // Ctrl+Alt is how some layouts type their third characters (AltGr): those are text.
  const bool ctrlOnly = event.ctrl && !event.alt;
  const bool altOnly = event.alt && !event.ctrl;
  if (ctrlOnly && (event.code == "Pause" || event.key == "Cancel" || event.code == "KeyC"))
    return {WebKey::Kind::Break};
  if (ctrlOnly && letter) return {WebKey::Kind::Key, KeyStroke::Character(key_code::Ctrl(*letter))};
  if (altOnly && letter)
    return {WebKey::Kind::Key, KeyStroke::Extended(scan_code::Letter(*letter))};
  if (const auto named = KeyByName(PcName(event.key))) return {WebKey::Kind::Key, *named};
  // A key that types one character; longer values name keys ("Shift", "Dead", "Unidentified").
  if (event.key.empty() || DecodeUtf8(event.key).length != event.key.size()) return {};
  if (event.ctrl != event.alt) return {};  // Ctrl or Alt with a key that is not a letter
  return {WebKey::Kind::Text, {}, TypedCodes(event.key)};
}

}  // namespace zdn

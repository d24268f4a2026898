// SPDX-License-Identifier: MIT
#include "displays/web/web_keys.h"

#include <gtest/gtest.h>

namespace zdn {
namespace {

using Kind = WebKey::Kind;

// The event holds the key's place on the keyboard, then what the layout makes of it, then Ctrl and
// Alt. Cases that leave the last two out get false.
struct KeyCase {
  const char* what;
  WebKeyEvent event;
  WebKey expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in KeyCase's namespace; a
// failure then shows the case's words instead of raw bytes.
void PrintTo(const KeyCase& key, std::ostream* out) {
  *out << key.what;
}

WebKey Code(std::uint8_t code) {
  return {Kind::Key, KeyStroke::Character(code)};
}
WebKey Scan(std::uint8_t scan) {
  return {Kind::Key, KeyStroke::Extended(scan)};
}
// The text is in code page 437 bytes, not UTF-8: é comes in as C3h A9h and is expected as the
// single byte 82h.
WebKey Text(std::string text) {
  return {Kind::Text, {}, std::move(text)};
}
const WebKey kBreak{Kind::Break};
const WebKey kNothing{};

// The two strings differ where the choice between place and character matters. With Ctrl, KeyA
// giving "q" is expected as 1, since A is the first letter; going by the character would give 17.
// With Ctrl and Alt together the character counts again, so KeyQ giving "@" stays text.
const KeyCase kCases[] = {
    {"Enter", {"Enter", "Enter"}, Code(13)},
    {"keypad Enter", {"NumpadEnter", "Enter"}, Code(13)},
    {"Esc", {"Escape", "Escape"}, Code(27)},
    {"Backspace", {"Backspace", "Backspace"}, Code(8)},
    {"Up", {"ArrowUp", "ArrowUp"}, Scan(72)},
    {"Down", {"ArrowDown", "ArrowDown"}, Scan(80)},
    {"Home", {"Home", "Home"}, Scan(71)},
    {"End", {"End", "End"}, Scan(79)},
    {"keypad without Num Lock", {"Numpad8", "ArrowUp"}, Scan(72)},
    {"F1", {"F1", "F1"}, Scan(59)},
    {"F12", {"F12", "F12"}, Scan(134)},
    {"a letter", {"KeyA", "a"}, Text("a")},
    {"a shifted letter", {"KeyA", "A"}, Text("A")},
    {"a keypad digit", {"Numpad5", "5"}, Text("5")},
    {"a letter of code page 437", {"Semicolon", "\xC3\xA9"}, Text("\x82")},
    {"a character code page 437 lacks", {"KeyE", "\xE2\x82\xAC"}, Text("?")},
    {"a picture of a control code: § would be Ctrl+U", {"Digit3", "\xC2\xA7"}, Text("?")},
    {"Ctrl and a letter by its place: Ctrl+Q on AZERTY", {"KeyA", "q", true}, Code(1)},
    {"Ctrl+Z", {"KeyZ", "z", true}, Code(26)},
    {"Alt and a letter by its place", {"KeyQ", "a", false, true}, Scan(16)},
    {"Alt+Z", {"KeyZ", "z", false, true}, Scan(44)},
    {"AltGr (Ctrl and Alt) typing a character", {"KeyQ", "@", true, true}, Text("@")},
    {"Ctrl+C is Ctrl+Break", {"KeyC", "c", true}, kBreak},
    {"Ctrl+Pause is Ctrl+Break", {"Pause", "Cancel", true}, kBreak},
    {"Pause alone", {"Pause", "Pause"}, kNothing},
    {"Shift alone", {"ShiftLeft", "Shift"}, kNothing},
    {"a dead key", {"BracketLeft", "Dead"}, kNothing},
    {"Ctrl and a digit", {"Digit1", "1", true}, kNothing},
};

class WebKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WebKeys, GiveThePcsCodes) {
  EXPECT_EQ(MapWebKey(GetParam().event), GetParam().expected);
}

// The generated test names end in the case's index, so inserting a case in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Keys, WebKeys, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/window/window_keys.h"

#include <gtest/gtest.h>

namespace zdn {
namespace {

using Kind = WindowKey::Kind;

// The position is the key's place and the keycode what the layout puts there; they part in the
// French and Cyrillic cases. The modifiers are SDL's KMOD bits, joined with |.
struct KeyCase {
  const char* what;
  SDL_Scancode position;
  SDL_Keycode key;
  std::uint16_t modifiers;
  WindowKey expected;
};

WindowKey Code(std::uint8_t code) {
  return {Kind::Key, KeyStroke::Character(code)};
}
// The number is the PC's extended code, so it differs from SDL's own scancode for the same key: Up
// is 72 here.
WindowKey Scan(std::uint8_t scan) {
  return {Kind::Key, KeyStroke::Extended(scan)};
}

// An empty expected value means that the key press itself gives nothing, as for plain letters,
// whose characters come as text. Num Lock decides this for the keypad: 8 is Scan(72) without it
// and empty with it. Ctrl with a letter gives its number in the alphabet by place: Q's place
// holding the French A gives 17, not 1, and F's place holding Cyrillic 0x430 gives 6. Ctrl+Shift+M
// gives 13, the same code as Enter.
const KeyCase kCases[] = {
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, Code(13)},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, Code(13)},
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, Code(27)},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, Code(8)},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, Code(9)},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, Scan(72)},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_SHIFT, Scan(80)},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, Scan(75)},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, Scan(77)},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, Scan(71)},
    {"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, Scan(79)},
    {"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, Scan(73)},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, Scan(81)},
    {"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, Scan(82)},
    {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, Scan(83)},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, Scan(59)},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, Scan(68)},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, Scan(133)},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, Scan(134)},
    {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, Scan(72)},
    {"keypad . without Num Lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, Scan(83)},
    {"keypad 8 with Num Lock types text", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, {}},
    {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, Code(1)},
    {"Ctrl+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, Code(26)},
    {"Ctrl+Shift+M", SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL | KMOD_LSHIFT, Code(13)},
    {"Ctrl+C", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, {Kind::Break}},
    {"Ctrl+Break", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL, {Kind::Break}},
    {"Pause alone", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, {}},
    {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, {Kind::ToggleFullScreen}},
    {"a letter types text", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, {}},
    {"Shift+a types text", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, {}},
    {"Alt+letter by its place", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, Scan(0x2D)},
    {"Alt+Q by its place on a French layout", SDL_SCANCODE_Q, SDLK_a, KMOD_LALT, Scan(0x10)},
    {"AltGr types what the layout says", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, {}},
    {"Ctrl+C by its place on a Cyrillic layout", SDL_SCANCODE_C, 0x441, KMOD_LCTRL, {Kind::Break}},
    {"Ctrl+F by its place on a Cyrillic layout", SDL_SCANCODE_F, 0x430, KMOD_RCTRL, Code(6)},
    {"Ctrl and the French A key is Ctrl+Q", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, Code(17)},
};

// One test runs the whole table: EXPECT_EQ lets the loop go on after a mismatch, and the trace
// names the case that failed.
TEST(WindowKeysTest, KeyPressesBecomePcKeyCodes) {
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MapKeyDown(c.position, c.key, c.modifiers), c.expected);
  }
}

// This is the other half of the table above: keys that MapKeyDown turns into codes under Ctrl or
// left Alt must not also arrive as typed characters.
TEST(WindowKeysTest, CtrlAndLeftAltHoldTextBack) {
  EXPECT_TRUE(HoldsBackText(KMOD_LCTRL));
  // Shift does not lift the hold: one held Ctrl is enough, whichever side it is on.
  EXPECT_TRUE(HoldsBackText(KMOD_RCTRL | KMOD_SHIFT));
  EXPECT_TRUE(HoldsBackText(KMOD_LALT));
  // MapKeyDown gives nothing for AltGr+Q, so its character can only come as text and would be lost
  // if held back.
  EXPECT_FALSE(HoldsBackText(KMOD_RALT));  // AltGr
  EXPECT_FALSE(HoldsBackText(KMOD_SHIFT | KMOD_CAPS | KMOD_NUM));
}

}  // namespace
}  // namespace zdn

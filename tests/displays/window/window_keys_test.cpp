#include "displays/window/window_keys.h"

#include <gtest/gtest.h>

namespace zdn {
namespace {

using Kind = WindowKey::Kind;

struct KeyCase {
  const char* what;
  SDL_Keycode key;
  std::uint16_t modifiers;
  WindowKey expected;
};

WindowKey Code(std::uint8_t code) {
  return {Kind::Key, KeyStroke::Character(code)};
}
WindowKey Scan(std::uint8_t scan) {
  return {Kind::Key, KeyStroke::Extended(scan)};
}

const KeyCase kCases[] = {
    {"Enter", SDLK_RETURN, KMOD_NONE, Code(13)},
    {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, Code(13)},
    {"Esc", SDLK_ESCAPE, KMOD_NONE, Code(27)},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, Code(8)},
    {"Tab", SDLK_TAB, KMOD_NONE, Code(9)},
    {"Up", SDLK_UP, KMOD_NONE, Scan(72)},
    {"Down", SDLK_DOWN, KMOD_SHIFT, Scan(80)},
    {"Left", SDLK_LEFT, KMOD_NONE, Scan(75)},
    {"Right", SDLK_RIGHT, KMOD_NONE, Scan(77)},
    {"Home", SDLK_HOME, KMOD_NONE, Scan(71)},
    {"End", SDLK_END, KMOD_NONE, Scan(79)},
    {"PgUp", SDLK_PAGEUP, KMOD_NONE, Scan(73)},
    {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, Scan(81)},
    {"Ins", SDLK_INSERT, KMOD_NONE, Scan(82)},
    {"Del", SDLK_DELETE, KMOD_NONE, Scan(83)},
    {"F1", SDLK_F1, KMOD_NONE, Scan(59)},
    {"F10", SDLK_F10, KMOD_NONE, Scan(68)},
    {"F11", SDLK_F11, KMOD_NONE, Scan(133)},
    {"F12", SDLK_F12, KMOD_NONE, Scan(134)},
    {"keypad 8 without Num Lock", SDLK_KP_8, KMOD_NONE, Scan(72)},
    {"keypad . without Num Lock", SDLK_KP_PERIOD, KMOD_NONE, Scan(83)},
    {"keypad 8 with Num Lock types text", SDLK_KP_8, KMOD_NUM, {}},
    {"Ctrl+A", SDLK_a, KMOD_LCTRL, Code(1)},
    {"Ctrl+Z", SDLK_z, KMOD_RCTRL, Code(26)},
    {"Ctrl+Shift+M", SDLK_m, KMOD_LCTRL | KMOD_LSHIFT, Code(13)},
    {"Ctrl+C", SDLK_c, KMOD_LCTRL, {Kind::Break}},
    {"Ctrl+Break", SDLK_PAUSE, KMOD_RCTRL, {Kind::Break}},
    {"Pause alone", SDLK_PAUSE, KMOD_NONE, {}},
    {"Alt+Enter", SDLK_RETURN, KMOD_LALT, {Kind::ToggleFullScreen}},
    {"a letter types text", SDLK_a, KMOD_NONE, {}},
    {"Shift+a types text", SDLK_a, KMOD_LSHIFT, {}},
    {"Alt+letter", SDLK_x, KMOD_LALT, {}},
};

TEST(WindowKeysTest, KeyPressesBecomePcKeyCodes) {
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MapKeyDown(c.key, c.modifiers), c.expected);
  }
}

TEST(WindowKeysTest, TypedTextBecomesCodePage437) {
  EXPECT_EQ(TypedCodes("Hi!"), "Hi!");
  EXPECT_EQ(TypedCodes("\xC3\xA9\xE2\x95\x90"), "\x82\xCD");  // é and ═
  EXPECT_EQ(TypedCodes("\xE2\x82\xAC"), "?");                 // the euro sign is not there
}

}  // namespace
}  // namespace zdn

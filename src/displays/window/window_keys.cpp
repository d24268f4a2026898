// SPDX-License-Identifier: MIT
#include "displays/window/window_keys.h"

#include <array>

#include "machine/hardware/key_codes.h"

namespace zdn {
namespace {

// Turns an SDL key press into what the machine is to get: a key stroke, a Ctrl+Break, a
// full-screen toggle or nothing. MapKeyDown tests the combinations with Ctrl and Alt first and
// searches the tables after them, so the order of its tests decides which meaning wins. The tables
// give names, which Named turns into key strokes through KeyByName.
struct KeyName {
  SDL_Keycode key;
  std::string_view name;  // as machine/keyboard names it
};

constexpr std::array kKeys = {
    KeyName{SDLK_RETURN, "Enter"},  KeyName{SDLK_KP_ENTER, "Enter"},
    KeyName{SDLK_ESCAPE, "Esc"},    KeyName{SDLK_BACKSPACE, "Backspace"},
    KeyName{SDLK_TAB, "Tab"},       KeyName{SDLK_UP, "Up"},
    KeyName{SDLK_DOWN, "Down"},     KeyName{SDLK_LEFT, "Left"},
    KeyName{SDLK_RIGHT, "Right"},   KeyName{SDLK_HOME, "Home"},
    KeyName{SDLK_END, "End"},       KeyName{SDLK_PAGEUP, "PgUp"},
    KeyName{SDLK_PAGEDOWN, "PgDn"}, KeyName{SDLK_INSERT, "Ins"},
    KeyName{SDLK_DELETE, "Del"},    KeyName{SDLK_F1, "F1"},
    KeyName{SDLK_F2, "F2"},         KeyName{SDLK_F3, "F3"},
    KeyName{SDLK_F4, "F4"},         KeyName{SDLK_F5, "F5"},
    KeyName{SDLK_F6, "F6"},         KeyName{SDLK_F7, "F7"},
    KeyName{SDLK_F8, "F8"},         KeyName{SDLK_F9, "F9"},
    KeyName{SDLK_F10, "F10"},       KeyName{SDLK_F11, "F11"},
    KeyName{SDLK_F12, "F12"},
};

// With Num Lock off the keypad moves the cursor, as on the PC; with it on, its digits come as
// text input.
constexpr std::array kKeypad = {
    KeyName{SDLK_KP_8, "Up"},       KeyName{SDLK_KP_2, "Down"}, KeyName{SDLK_KP_4, "Left"},
    KeyName{SDLK_KP_6, "Right"},    KeyName{SDLK_KP_7, "Home"}, KeyName{SDLK_KP_1, "End"},
    KeyName{SDLK_KP_9, "PgUp"},     KeyName{SDLK_KP_3, "PgDn"}, KeyName{SDLK_KP_0, "Ins"},
    KeyName{SDLK_KP_PERIOD, "Del"},
};

// A name that KeyByName does not know still gives Kind::Key, with a default KeyStroke, so the
// tables have to spell names as it does.
WindowKey Named(std::string_view name) {
  return {WindowKey::Kind::Key, KeyByName(name).value_or(KeyStroke{})};
}

}  // namespace

WindowKey MapKeyDown(SDL_Scancode position, SDL_Keycode key, std::uint16_t modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_LALT) != 0;
  // Comes before the table, which would make this a plain Enter. Either Alt will do here, while
  // `alt` is the left one alone.
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0)
    return {WindowKey::Kind::ToggleFullScreen};
  const bool isLetter = position >= SDL_SCANCODE_A && position <= SDL_SCANCODE_Z;
  // SDL numbers the letter positions in a row: SDL_SCANCODE_C is two after A, which gives 'C'.
  const char letter = isLetter ? static_cast<char>('A' + (position - SDL_SCANCODE_A)) : 0;
  // Has to come before the Ctrl+letter case, which would send Ctrl+C as a character. Alt is not
  // asked about, so Ctrl+Alt+C breaks too.
  if (ctrl && (key == SDLK_PAUSE || position == SDL_SCANCODE_C)) return {WindowKey::Kind::Break};
  if (ctrl && !alt && isLetter)
    return {WindowKey::Kind::Key, KeyStroke::Character(key_code::Ctrl(letter))};
  if (alt && !ctrl && isLetter)
    return {WindowKey::Kind::Key, KeyStroke::Extended(scan_code::Letter(letter))};
  for (const auto& named : kKeys)
    if (named.key == key) return Named(named.name);
  if ((modifiers & KMOD_NUM) == 0)
    for (const auto& named : kKeypad)
      if (named.key == key) return Named(named.name);
  return {};
}

bool HoldsBackText(std::uint16_t modifiers) {
  return (modifiers & (KMOD_CTRL | KMOD_LALT)) != 0;
}

}  // namespace zdn

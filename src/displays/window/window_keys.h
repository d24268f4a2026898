// Keys at the window as the PC's keyboard would give them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "machine/keyboard.h"

namespace zdn {

struct WindowKey {
  enum class Kind {
    None,              // nothing for the machine: typed text comes as text input
    Key,               // `key` goes into the keyboard
    Break,             // Ctrl+Break
    ToggleFullScreen,  // Alt+Enter
  };
  Kind kind = Kind::None;
  KeyStroke key{};
  bool operator==(const WindowKey&) const = default;
};

// A key press. Keys with characters of their own arrive as text input instead, apart from
// Enter, Esc, Backspace, Tab and Ctrl+letter, which have control codes.
WindowKey MapKeyDown(SDL_Keycode key, std::uint16_t modifiers);

// Typed text (UTF-8) as the code page 437 codes it types; a character outside it types "?".
std::string TypedCodes(std::string_view utf8);

}  // namespace zdn

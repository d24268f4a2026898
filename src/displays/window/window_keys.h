// SPDX-License-Identifier: MIT
// Keys at the window as the PC's keyboard would give them.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "machine/hardware/keyboard.h"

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
// Enter, Esc, Backspace, Tab, Ctrl+letter and Alt+letter. Ctrl+letter and Alt+letter go by
// the key's place on the keyboard (`position`), as the PC's keyboard sends them, whatever
// letter the layout puts there: Ctrl+C breaks under a Cyrillic layout too.
WindowKey MapKeyDown(SDL_Scancode position, SDL_Keycode key, std::uint16_t modifiers);

// Whether a key press with these modifiers types no text: Ctrl and (left) Alt make keys of
// their own. The right Alt is AltGr on many layouts, and types what the layout says.
bool HoldsBackText(std::uint16_t modifiers);

}  // namespace zdn

// SPDX-License-Identifier: MIT
// The keyboard of the program's own Wayland window, through the compositor's keymap and
// libxkbcommon: each key press becomes the SDL key event and text that SDL's Wayland driver
// would make of it, so that the window display maps it to the PC's keys exactly as on any
// other window. Named keys (Enter, the arrows, the keypad, F1-F12) go by their place on the
// keyboard, as SDL's do; text is what the layout types, none with Ctrl held. A held key
// repeats as the compositor says (its delay and rate), as SDL repeats it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>

#include "machine/hardware/machine_clock.h"

struct wl_array;
struct wl_keyboard;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace zdn {

class WaylandKeyboard {
 public:
  explicit WaylandKeyboard(std::uint32_t windowId) : windowId_(windowId) {}
  WaylandKeyboard(const WaylandKeyboard&) = delete;
  WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;
  ~WaylandKeyboard();

  // Listens to the seat's keyboard.
  void Take(wl_keyboard* keyboard);

  // The next event, repeats that are due at `now` (on the monotonic clock) included.
  bool NextEvent(SDL_Event& event, MachineTime now);
  // How long from `now` until the held key repeats; kNever while none does.
  MachineTime UntilRepeat(MachineTime now) const;

  // Called by libwayland.
  void Keymap(std::uint32_t format, int file, std::uint32_t size);
  void Enter(const wl_array* keys);
  void Leave();
  // A key went down or up at `now`, on the monotonic clock.
  void Key(std::uint32_t key, std::uint32_t state, MachineTime now);
  void Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                 std::uint32_t group);
  void RepeatInfo(std::int32_t rate, std::int32_t delay);

 private:
  // Queues the key event and the text of a press (or a repeat) of evdev key `key`.
  void Press(std::uint32_t key, bool repeat);
  void Queue(const SDL_Event& event);
  std::uint16_t ModifierFlags() const;

  std::uint32_t windowId_;
  wl_keyboard* keyboard_ = nullptr;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  // The modifier keys held, by place: SDL tells the left Alt from the right one.
  bool leftCtrl_ = false, rightCtrl_ = false, leftAlt_ = false, rightAlt_ = false;
  bool leftShift_ = false, rightShift_ = false;
  std::deque<SDL_Event> events_;  // at most kMostEvents
  // The held key that repeats, and when.
  std::uint32_t repeatKey_ = 0;
  bool repeating_ = false;
  MachineTime nextRepeat_ = 0;
  MachineTime repeatDelay_ = Milliseconds(600), repeatPeriod_ = Milliseconds(40);
};

// The monotonic clock, in nanoseconds: when keys repeat.
MachineTime MonotonicNow();

}  // namespace zdn

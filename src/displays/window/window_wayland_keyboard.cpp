// SPDX-License-Identifier: MIT
#include "displays/window/window_wayland_keyboard.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstring>
#include <ctime>

namespace zdn {
namespace {

// Keys come far faster than any person types only in a flood; the keyboard buffer behind this
// is bounded too.
constexpr std::size_t kMostEvents = 256;

// Ties one physical key to the SDL key code that KeyOf reports for it.
struct NamedKey {
  std::uint32_t place;  // the evdev key code
  SDL_Keycode key;
};

// The keys that make a key code of their own; keys with characters come as text.
constexpr std::array kNamedKeys = {
    NamedKey{KEY_ENTER, SDLK_RETURN},
    NamedKey{KEY_KPENTER, SDLK_KP_ENTER},
    NamedKey{KEY_ESC, SDLK_ESCAPE},
    NamedKey{KEY_BACKSPACE, SDLK_BACKSPACE},
    NamedKey{KEY_TAB, SDLK_TAB},
    NamedKey{KEY_UP, SDLK_UP},
    NamedKey{KEY_DOWN, SDLK_DOWN},
    NamedKey{KEY_LEFT, SDLK_LEFT},
    NamedKey{KEY_RIGHT, SDLK_RIGHT},
    NamedKey{KEY_HOME, SDLK_HOME},
    NamedKey{KEY_END, SDLK_END},
    NamedKey{KEY_PAGEUP, SDLK_PAGEUP},
    NamedKey{KEY_PAGEDOWN, SDLK_PAGEDOWN},
    NamedKey{KEY_INSERT, SDLK_INSERT},
    NamedKey{KEY_DELETE, SDLK_DELETE},
    NamedKey{KEY_PAUSE, SDLK_PAUSE},
    NamedKey{KEY_F1, SDLK_F1},
    NamedKey{KEY_F2, SDLK_F2},
    NamedKey{KEY_F3, SDLK_F3},
    NamedKey{KEY_F4, SDLK_F4},
    NamedKey{KEY_F5, SDLK_F5},
    NamedKey{KEY_F6, SDLK_F6},
    NamedKey{KEY_F7, SDLK_F7},
    NamedKey{KEY_F8, SDLK_F8},
    NamedKey{KEY_F9, SDLK_F9},
    NamedKey{KEY_F10, SDLK_F10},
    NamedKey{KEY_F11, SDLK_F11},
    NamedKey{KEY_F12, SDLK_F12},
    NamedKey{KEY_KP8, SDLK_KP_8},
    NamedKey{KEY_KP2, SDLK_KP_2},
    NamedKey{KEY_KP4, SDLK_KP_4},
    NamedKey{KEY_KP6, SDLK_KP_6},
    NamedKey{KEY_KP7, SDLK_KP_7},
    NamedKey{KEY_KP1, SDLK_KP_1},
    NamedKey{KEY_KP9, SDLK_KP_9},
    NamedKey{KEY_KP3, SDLK_KP_3},
    NamedKey{KEY_KP0, SDLK_KP_0},
    NamedKey{KEY_KPDOT, SDLK_KP_PERIOD},
};

// The letters' places, A to Z: Ctrl+letter and Alt+letter go by them.
constexpr std::array<std::uint32_t, 26> kLetterPlaces = {
    KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
};

// The evdev codes of the letters are not in alphabetical order, so the index in kLetterPlaces
// gives the distance from SDL_SCANCODE_A: KEY_C stands at index 2 and yields SDL_SCANCODE_C
// whatever the layout types there.
SDL_Scancode PlaceOf(std::uint32_t key) {
  for (std::size_t i = 0; i < kLetterPlaces.size(); ++i)
    if (kLetterPlaces[i] == key)
      return static_cast<SDL_Scancode>(SDL_SCANCODE_A + static_cast<int>(i));
  return SDL_SCANCODE_UNKNOWN;
}

// SDLK_UNKNOWN is the normal answer for a key with characters: Press still queues its key event,
// and the character follows as text.
SDL_Keycode KeyOf(std::uint32_t key) {
  for (const NamedKey& named : kNamedKeys)
    if (named.place == key) return named.key;
  return SDLK_UNKNOWN;
}

// `data` is the pointer that Take handed to wl_keyboard_add_listener.
WaylandKeyboard& Of(void* data) {
  return *static_cast<WaylandKeyboard*>(data);
}

void OnKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t file,
              std::uint32_t size) {
  Of(data).Keymap(format, file, size);
}
void OnEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array* keys) {
  Of(data).Enter(keys);
}
void OnLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
  Of(data).Leave();
}
// The compositor's own time stamp is dropped: repeats are timed against the monotonic clock, so
// the press must be too.
void OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
           std::uint32_t state) {
  Of(data).Key(key, state, MonotonicNow());
}
void OnModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                 std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  Of(data).Modifiers(depressed, latched, locked, group);
}
void OnRepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
  Of(data).RepeatInfo(rate, delay);
}

// libwayland picks the handler by the event's number, so the order must stay that of the protocol:
// keymap, enter, leave, key, modifiers, repeat_info.
constexpr wl_keyboard_listener kKeyboardListener{OnKeymap, OnEnter,     OnLeave,
                                                 OnKey,    OnModifiers, OnRepeatInfo};

}  // namespace

MachineTime MonotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // The seconds are widened before the multiplication; 2 s and 5 ns give 2'000'000'005.
  return static_cast<MachineTime>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

WaylandKeyboard::~WaylandKeyboard() {
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  if (context_ != nullptr) xkb_context_unref(context_);
  if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
}

// The listener keeps a bare pointer to this object, so the object must outlive the proxy; the
// destructor destroys the keyboard taken here.
void WaylandKeyboard::Take(wl_keyboard* keyboard) {
  keyboard_ = keyboard;
  wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
}

void WaylandKeyboard::Keymap(std::uint32_t format, int file, std::uint32_t size) {
  // Another format takes the same path as a failed mapping. The descriptor is ours to close in
  // either case, and the mapping outlasts it.
  void* text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1
                   ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0)
                   : MAP_FAILED;
  ::close(file);
  if (text == MAP_FAILED) return;
  if (context_ == nullptr) context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap =
      context_ == nullptr
          ? nullptr
          : xkb_keymap_new_from_string(context_, static_cast<const char*>(text),
                                       XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  ::munmap(text, size);
  if (keymap == nullptr) return;  // the keys so far stay
  // The old state and keymap go only once the new text has compiled. The new state starts with no
  // modifiers until the compositor sends them; should it be null, keys still give key events but
  // no text.
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = xkb_state_new(keymap_);
}

void WaylandKeyboard::Enter(const wl_array* keys) {
  // Keys already held when the window is given the keyboard: only the modifiers count.
  const auto* key = static_cast<const std::uint32_t*>(keys->data);
  for (std::size_t i = 0; i < keys->size / sizeof(std::uint32_t); ++i)
    if (key[i] != KEY_ENTER && key[i] != KEY_KPENTER)
      Key(key[i], WL_KEYBOARD_KEY_STATE_PRESSED, MonotonicNow());
  repeating_ = false;
}

void WaylandKeyboard::Leave() {
  // Releases that happen while another window has the keyboard are not reported here, so a
  // modifier left set would stick.
  leftCtrl_ = rightCtrl_ = leftAlt_ = rightAlt_ = leftShift_ = rightShift_ = false;
  repeating_ = false;
}

// Modifiers only set their flag: they queue no event and neither start nor stop a repeat. Any
// other press is queued at once and then becomes the repeating key, if it may repeat.
void WaylandKeyboard::Key(std::uint32_t key, std::uint32_t state, MachineTime now) {
  const bool pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  switch (key) {
    case KEY_LEFTCTRL:
      leftCtrl_ = pressed;
      return;
    case KEY_RIGHTCTRL:
      rightCtrl_ = pressed;
      return;
    case KEY_LEFTALT:
      leftAlt_ = pressed;
      return;
    case KEY_RIGHTALT:
      rightAlt_ = pressed;
      return;
    case KEY_LEFTSHIFT:
      leftShift_ = pressed;
      return;
    case KEY_RIGHTSHIFT:
      rightShift_ = pressed;
      return;
    default:
      break;
  }
  if (!pressed) {
    // Only the release of the repeating key ends the repeat. With A held and then B pressed, B
    // repeats; letting go of A changes nothing, and letting go of B does not bring A back.
    if (repeating_ && key == repeatKey_) repeating_ = false;
    return;
  }
  Press(key, false);
  // XKB key codes are the evdev codes plus 8. The period must be above 0 here, as NextEvent steps
  // by it to get past `now`.
  if (keymap_ != nullptr && repeatPeriod_ > 0 && xkb_keymap_key_repeats(keymap_, key + 8)) {
    repeatKey_ = key;
    repeating_ = true;
    nextRepeat_ = now + repeatDelay_;
  } else {
    repeating_ = false;
  }
}

void WaylandKeyboard::Modifiers(std::uint32_t depressed, std::uint32_t latched,
                                std::uint32_t locked, std::uint32_t group) {
  // Feeds the layout's state, which decides the text and the lock lights; the Ctrl, Alt and Shift
  // flags of key events come from Key instead.
  if (state_ != nullptr) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

void WaylandKeyboard::RepeatInfo(std::int32_t rate, std::int32_t delay) {
  // A rate of 0 turns repeating off.
  repeatPeriod_ = rate > 0 ? Milliseconds(1000) / rate : 0;
  repeatDelay_ = Milliseconds(delay > 0 ? delay : 0);
  // 25 repeats a second make a period of 40 ms. With a period of 0 a running repeat has to stop
  // here, or NextEvent would never move its due time on.
  if (repeatPeriod_ == 0) repeating_ = false;
}

std::uint16_t WaylandKeyboard::ModifierFlags() const {
  std::uint16_t flags = KMOD_NONE;
  if (leftCtrl_) flags |= KMOD_LCTRL;
  if (rightCtrl_) flags |= KMOD_RCTRL;
  if (leftAlt_) flags |= KMOD_LALT;
  if (rightAlt_) flags |= KMOD_RALT;
  if (leftShift_) flags |= KMOD_LSHIFT;
  if (rightShift_) flags |= KMOD_RSHIFT;
  // The answer is -1 when the keymap has no such light, hence the comparison with 0 rather than a
  // plain test.
  if (state_ != nullptr && xkb_state_led_name_is_active(state_, XKB_LED_NAME_NUM) > 0)
    flags |= KMOD_NUM;
  if (state_ != nullptr && xkb_state_led_name_is_active(state_, XKB_LED_NAME_CAPS) > 0)
    flags |= KMOD_CAPS;
  return flags;
}

// Queues the key event before its text. The event is built from the flags as they stand now, so a
// repeat carries the modifiers held at the time of the repeat, not those of the first press.
void WaylandKeyboard::Press(std::uint32_t key, bool repeat) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = windowId_;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = PlaceOf(key);
  event.key.keysym.sym = KeyOf(key);
  event.key.keysym.mod = ModifierFlags();
  Queue(event);
  // SDL types no text with Ctrl held, nor a control character.
  if (state_ == nullptr || (event.key.keysym.mod & KMOD_CTRL) != 0) return;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = windowId_;
  const int length = xkb_state_key_get_utf8(state_, key + 8, text.text.text, sizeof text.text.text);
  const auto first = static_cast<unsigned char>(text.text.text[0]);
  // A length of 0 or less means the key types nothing. Enter, Tab or Escape give a byte below 0x20
  // and Delete gives 0x7F; these stay key events only. Bytes of 0x80 and up start a longer UTF-8
  // character and pass.
  if (length > 0 && first >= 0x20 && first != 0x7F) Queue(text);
}

void WaylandKeyboard::Queue(const SDL_Event& event) {
  // When the queue is full the newest event is dropped and those already waiting keep their order.
  if (events_.size() < kMostEvents) events_.push_back(event);
}

bool WaylandKeyboard::NextEvent(SDL_Event& event, MachineTime now) {
  // Catches up on every repeat that is due. With the next one due at 600 ms, a period of 40 ms and
  // `now` at 690 ms, it presses for 600, 640 and 680 and leaves 720 as the next. A full queue ends
  // the loop with the rest still due.
  while (repeating_ && now >= nextRepeat_ && events_.size() < kMostEvents) {
    Press(repeatKey_, true);
    nextRepeat_ += repeatPeriod_;
  }
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

// Tells only of the repeat, not of events already queued, so drain NextEvent before waiting this
// long. An overdue repeat gives 0, never a negative time.
MachineTime WaylandKeyboard::UntilRepeat(MachineTime now) const {
  if (!repeating_) return kNever;
  return nextRepeat_ > now ? nextRepeat_ - now : 0;
}

}  // namespace zdn

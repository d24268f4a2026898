// SPDX-License-Identifier: MIT
#include "displays/window/window_wayland_keyboard.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <string>
#include <vector>

#include "displays/window/window_keys.h"

namespace zdn {
namespace {

// A keyboard given the keymap of `layout`, as a compositor hands it over: in a file.
class WaylandKeyboardTest : public testing::Test {
 protected:
  // Compiles the layout with libxkbcommon and passes its text through a memory file, so it must
  // run before the first Type() of a test. The ASSERTs leave only this method: the calling test
  // goes on after a failure here.
  void Use(const char* layout) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{nullptr, nullptr, layout, nullptr, nullptr};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    ASSERT_NE(keymap, nullptr) << layout;
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    // The closing zero byte counts as part of the keymap's size.
    const std::size_t size = std::strlen(text) + 1;
    const int file = ::memfd_create("keymap", MFD_CLOEXEC);
    ASSERT_EQ(::write(file, text, size), static_cast<ssize_t>(size));
    keyboard_.Keymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file, static_cast<std::uint32_t>(size));
    // Modifiers() takes bit masks while xkb numbers its modifiers, so the index becomes a bit:
    // index 0 gives 1, index 2 gives 4.
    shift_ = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
  }

  // Presses and releases `key` with the modifier keys `held` down; what came of it.
  std::vector<SDL_Event> Type(std::uint32_t key, std::vector<std::uint32_t> held = {}) {
    // A compositor reports a modifier twice, as a key and as a new modifier state. Only Shift gets
    // its state sent here; whatever Ctrl and Alt do to the result must come from their key events
    // alone.
    for (const std::uint32_t modifier : held) {
      keyboard_.Key(modifier, WL_KEYBOARD_KEY_STATE_PRESSED, now_);
      if (modifier == KEY_LEFTSHIFT) keyboard_.Modifiers(shift_, 0, 0, 0);
    }
    // Press and release carry the same time, so no repeat falls due between them.
    keyboard_.Key(key, WL_KEYBOARD_KEY_STATE_PRESSED, now_);
    keyboard_.Key(key, WL_KEYBOARD_KEY_STATE_RELEASED, now_);
    for (const std::uint32_t modifier : held)
      keyboard_.Key(modifier, WL_KEYBOARD_KEY_STATE_RELEASED, now_);
    // Clears the Shift state, so that the next Type() on this keyboard starts without it.
    keyboard_.Modifiers(0, 0, 0, 0);
    return Drain(now_);
  }

  // Empties the keyboard's queue as of `now`. A later `now` stands for waiting: repeats due by
  // then come out too, and no test has to sleep.
  std::vector<SDL_Event> Drain(MachineTime now) {
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (keyboard_.NextEvent(event, now)) events.push_back(event);
    return events;
  }

  WaylandKeyboard keyboard_{7};
  std::uint32_t shift_ = 0;
  MachineTime now_ = Milliseconds(1000);
};

struct TypedCase {
  const char* what;
  std::uint32_t key;
  std::vector<std::uint32_t> held;
  // An empty WindowKey means that the mapping makes nothing of the press and only the text counts.
  WindowKey expected;  // what the window display's key mapping makes of the key press
  std::string text;    // the text typed with it
};

// The key press goes through the same mapping as SDL's: only its SDL form is new here.
TEST_F(WaylandKeyboardTest, KeysComeAsSdlWouldGiveThem) {
  Use("us");
  const auto key = [](const char* name) {
    return WindowKey{WindowKey::Kind::Key, KeyByName(name).value_or(KeyStroke{})};
  };
  const TypedCase cases[] = {
      {"Enter, without text", KEY_ENTER, {}, key("Enter"), ""},
      {"keypad Enter", KEY_KPENTER, {}, key("Enter"), ""},
      {"Backspace", KEY_BACKSPACE, {}, key("Backspace"), ""},
      {"an arrow", KEY_DOWN, {}, key("Down"), ""},
      {"F12", KEY_F12, {}, key("F12"), ""},
      {"keypad 8 without Num Lock", KEY_KP8, {}, key("Up"), ""},
      {"a letter is text", KEY_A, {}, {}, "a"},
      {"Shift and a letter", KEY_A, {KEY_LEFTSHIFT}, {}, "A"},
      {"a digit", KEY_1, {}, {}, "1"},
      {"Ctrl+C breaks, without text", KEY_C, {KEY_LEFTCTRL}, {WindowKey::Kind::Break}, ""},
      {"Ctrl+A by its place",
       KEY_A,
       {KEY_RIGHTCTRL},
       {WindowKey::Kind::Key, KeyStroke::Character(1)},
       ""},
      {"left Alt+X by its place",
       KEY_X,
       {KEY_LEFTALT},
       {WindowKey::Kind::Key, KeyStroke::Extended(0x2D)},
       "x"},
      {"Alt+Enter", KEY_ENTER, {KEY_LEFTALT}, {WindowKey::Kind::ToggleFullScreen}, ""},
      {"right Alt+X is no Alt+letter", KEY_X, {KEY_RIGHTALT}, {}, "x"},
  };
  for (const TypedCase& typed : cases) {
    SCOPED_TRACE(typed.what);
    const std::vector<SDL_Event> events = Type(typed.key, typed.held);
    // Guards events[0] below. The key's own press must come first, so the modifier keys held
    // around it may not leave events of their own.
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events[0].type, SDL_KEYDOWN);
    EXPECT_EQ(events[0].key.repeat, 0);
    const SDL_Keysym& pressed = events[0].key.keysym;
    EXPECT_EQ(MapKeyDown(pressed.scancode, pressed.sym, pressed.mod), typed.expected);
    std::string text;
    // After the press only text may follow; an event for the release would fail here.
    for (std::size_t i = 1; i < events.size(); ++i) {
      ASSERT_EQ(events[i].type, SDL_TEXTINPUT);
      text += events[i].text.text;
    }
    EXPECT_EQ(text, typed.text);
  }
}

TEST_F(WaylandKeyboardTest, TextFollowsTheLayout) {
  Use("fr");
  // The key in the place of Q on a PC's keyboard types "a" on a French layout, while Alt with
  // it is Alt+Q, by its place.
  const std::vector<SDL_Event> events = Type(KEY_Q);
  // The key press and its one piece of text.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_STREQ(events[1].text.text, "a");
  const std::vector<SDL_Event> withAlt = Type(KEY_Q, {KEY_LEFTALT});
  const SDL_Keysym& pressed = withAlt[0].key.keysym;
  // 0x10 is KEY_Q's own number, 16, just as 0x2D in the cases above is KEY_X's 45: the code
  // follows the place of the key and not the letter on it.
  EXPECT_EQ(MapKeyDown(pressed.scancode, pressed.sym, pressed.mod),
            (WindowKey{WindowKey::Kind::Key, KeyStroke::Extended(0x10)}));
}

TEST_F(WaylandKeyboardTest, AHeldKeyRepeatsAsTheCompositorSays) {
  Use("us");
  keyboard_.RepeatInfo(25, 500);  // every 40 ms after 500 ms
  keyboard_.Key(KEY_BACKSPACE, WL_KEYBOARD_KEY_STATE_PRESSED, now_);
  EXPECT_EQ(Drain(now_).size(), 1u);
  EXPECT_EQ(keyboard_.UntilRepeat(now_), Milliseconds(500));
  // One unit of MachineTime before the delay is over, nothing may come yet.
  EXPECT_TRUE(Drain(now_ + Milliseconds(500) - 1).empty());
  const std::vector<SDL_Event> repeats = Drain(now_ + Milliseconds(580));
  // Repeats fall due at 500, 540 and 580 ms, and one late call must deliver all three. The next is
  // due at 620 ms, hence 30 ms left at 590 below.
  ASSERT_EQ(repeats.size(), 3u);
  for (const SDL_Event& event : repeats) {
    EXPECT_EQ(event.key.repeat, 1);
    EXPECT_EQ(event.key.keysym.sym, SDLK_BACKSPACE);
  }
  EXPECT_EQ(keyboard_.UntilRepeat(now_ + Milliseconds(590)), Milliseconds(30));
  keyboard_.Key(KEY_BACKSPACE, WL_KEYBOARD_KEY_STATE_RELEASED, now_ + Milliseconds(600));
  // The release drops the pending repeat, so even a much later Drain() finds nothing.
  EXPECT_EQ(keyboard_.UntilRepeat(now_ + Milliseconds(600)), kNever);
  EXPECT_TRUE(Drain(now_ + Milliseconds(2000)).empty());

  // A letter repeats with its text; with a rate of 0 nothing repeats.
  now_ += Milliseconds(2000);
  keyboard_.Key(KEY_A, WL_KEYBOARD_KEY_STATE_PRESSED, now_);
  EXPECT_EQ(Drain(now_).size(), 2u);
  // The first repeat brings a press and its text again, two events like the first press.
  EXPECT_EQ(Drain(now_ + Milliseconds(500)).size(), 2u);
  keyboard_.Key(KEY_A, WL_KEYBOARD_KEY_STATE_RELEASED, now_);
  keyboard_.RepeatInfo(0, 500);
  keyboard_.Key(KEY_A, WL_KEYBOARD_KEY_STATE_PRESSED, now_);
  EXPECT_EQ(keyboard_.UntilRepeat(now_), kNever);
}

}  // namespace
}  // namespace zdn

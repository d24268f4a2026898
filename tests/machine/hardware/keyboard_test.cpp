// SPDX-License-Identifier: MIT
// The keyboard buffer's bound: a flood of keys from a display keeps at most its capacity, a
// key beyond it is dropped, taking keys makes room again, and key script keys are not held to
// it.
#include "machine/hardware/keyboard.h"

#include <gtest/gtest.h>

namespace zdn {
namespace {

// Takes every code and counts the keys (an extended key is two codes).
std::size_t TakeAllKeys(Keyboard& keyboard) {
  std::size_t keys = 0;
  bool extended = false;
  while (keyboard.HasCode()) {
    const std::uint8_t code = keyboard.Pop().code;
    if (extended)
      extended = false;
    else if (code == 0)
      extended = true;
    if (!extended) ++keys;
  }
  return keys;
}

TEST(KeyboardTest, AFloodFromADisplayKeepsTheCapacityAndDropsTheRest) {
  Keyboard keyboard;
  std::size_t kept = 0;
  for (int k = 0; k < 100'000; ++k) {
    const KeyStroke key = k % 3 == 0 ? KeyStroke::Extended(0x48) : KeyStroke::Character('a');
    kept += keyboard.Push(key) ? 1 : 0;
  }
  EXPECT_EQ(kept, kKeyboardCapacity);
  EXPECT_EQ(keyboard.DisplayKeys(), kKeyboardCapacity);
  EXPECT_FALSE(keyboard.Push(KeyStroke::Character(13)));

  keyboard.Pop();  // the first key, an extended one, taken in part
  EXPECT_FALSE(keyboard.Push(KeyStroke::Character(13))) << "a half-taken key still counts";
  keyboard.Pop();
  EXPECT_TRUE(keyboard.Push(KeyStroke::Character(13)));
  EXPECT_EQ(TakeAllKeys(keyboard), kKeyboardCapacity);
  EXPECT_EQ(keyboard.DisplayKeys(), 0u);
}

TEST(KeyboardTest, HeldKeysCountAndScriptKeysDoNot) {
  Keyboard keyboard;
  for (std::size_t k = 0; k < 2 * kKeyboardCapacity; ++k)
    ASSERT_TRUE(keyboard.Push(KeyStroke::Character('s'), KeyOrigin::Script));
  keyboard.HoldDisplayKeys(true);
  std::size_t kept = 0;
  for (std::size_t k = 0; k < 2 * kKeyboardCapacity; ++k)
    kept += keyboard.Push(KeyStroke::Character('d')) ? 1 : 0;
  EXPECT_EQ(kept, kKeyboardCapacity);
  keyboard.HoldDisplayKeys(false);
  EXPECT_EQ(keyboard.DisplayKeys(), kKeyboardCapacity);
  EXPECT_EQ(TakeAllKeys(keyboard), 3 * kKeyboardCapacity);
}

}  // namespace
}  // namespace zdn

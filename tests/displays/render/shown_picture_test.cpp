// SPDX-License-Identifier: MIT
#include "displays/render/shown_picture.h"

#include <gtest/gtest.h>

#include <functional>

namespace zdn {
namespace {

// Frame 16 starts the second half of blinking.
const MachineTime kFirstHalf = FrameStart(3);
const MachineTime kSecondHalf = FrameStart(16);

Machine TextMachine() {
  Machine machine;
  BlankPage(machine.textPage, kStandardAttribute);
  machine.cursor = {kTextColumns, kTextRows};  // hidden
  return machine;
}

struct ChangeCase {
  const char* what;
  std::function<void(Machine&)> change;
  bool seen;
};

void PrintTo(const ChangeCase& change, std::ostream* out) {
  *out << change.what;
}

class ShownPictureChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ShownPictureChange, IsSeenWhenItShows) {
  Machine machine = TextMachine();
  ShownPicture shown;
  EXPECT_FALSE(shown.Matches(machine, kFirstHalf)) << "nothing was shown yet";
  shown.Remember(machine, kFirstHalf);
  ASSERT_TRUE(shown.Matches(machine, kFirstHalf));
  GetParam().change(machine);
  EXPECT_EQ(!shown.Matches(machine, kFirstHalf), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ShownPictureChange,
    ::testing::Values(
        ChangeCase{"a character", [](Machine& m) { m.textPage[CellOffset(79, 24)] = 'x'; }, true},
        ChangeCase{"an attribute", [](Machine& m) { m.textPage[CellOffset(0, 0) + 1] = 0x1F; },
                   true},
        ChangeCase{"a colour register", [](Machine& m) { m.dac[3 * 63 + 2] ^= 1; }, true},
        ChangeCase{"the video mode", [](Machine& m) { m.mode = VideoMode::Graphics; }, true},
        ChangeCase{"the cursor shown",
                   [](Machine& m) {
                     m.cursor = {0, 0};
                   },
                   true},
        ChangeCase{"the frame buffer in text mode", [](Machine& m) { m.frameBuffer[0] = 9; },
                   false},
        ChangeCase{"the hidden cursor's place",
                   [](Machine& m) {
                     m.cursor = {kTextColumns, 0};
                   },
                   false}));

TEST(ShownPicture, SeesTheFrameBufferInGraphicsModeOnly) {
  Machine machine = TextMachine();
  machine.mode = VideoMode::Graphics;
  ShownPicture shown;
  shown.Remember(machine, kFirstHalf);
  machine.textPage[0] = 'x';
  EXPECT_TRUE(shown.Matches(machine, kFirstHalf));
  machine.frameBuffer[kFrameBufferBytes - 1] = 200;
  EXPECT_FALSE(shown.Matches(machine, kFirstHalf));
}

TEST(ShownPicture, SeesTheOtherHalfOfBlinkingWhereSomethingBlinks) {
  struct Case {
    const char* what;
    ShownPicture::Cursor cursor;
    CursorPosition place;
    std::uint8_t attribute;  // of cell 0
    bool blinking;
  };
  const Case cases[] = {
      {"nothing blinks", ShownPicture::Cursor::Drawn, {kTextColumns, 0}, 0x07, false},
      {"a drawn cursor", ShownPicture::Cursor::Drawn, {5, 5}, 0x07, true},
      {"the display's own cursor", ShownPicture::Cursor::DisplaysOwn, {5, 5}, 0x07, false},
      {"a blinking character", ShownPicture::Cursor::DisplaysOwn, {kTextColumns, 0}, 0x87, true},
  };
  for (const Case& c : cases) {
    Machine machine = TextMachine();
    machine.cursor = c.place;
    machine.textPage[1] = c.attribute;
    ShownPicture shown(c.cursor);
    shown.Remember(machine, kFirstHalf);
    EXPECT_EQ(shown.Blinking(), c.blinking) << c.what;
    EXPECT_TRUE(shown.Matches(machine, FrameStart(15))) << c.what << ": the same half";
    EXPECT_EQ(!shown.Matches(machine, kSecondHalf), c.blinking) << c.what;
  }
}

TEST(ShownPicture, ForgetMakesTheNextLookFindAChange) {
  Machine machine = TextMachine();
  ShownPicture shown;
  shown.Remember(machine, kFirstHalf);
  shown.Forget();
  EXPECT_FALSE(shown.Matches(machine, kFirstHalf));
  EXPECT_FALSE(shown.Blinking());
}

}  // namespace
}  // namespace zdn

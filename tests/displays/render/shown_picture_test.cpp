// SPDX-License-Identifier: MIT
#include "displays/render/shown_picture.h"

#include <gtest/gtest.h>

#include <functional>

#include "displays/render/renderer.h"

namespace zdn {
namespace {

// Frame 16 starts the second half of blinking.
const MachineTime kFirstHalf = FrameStart(3);
const MachineTime kSecondHalf = FrameStart(16);

// The cursor is hidden because a drawn one blinks, which would make the outcome depend on the time
// as well as on the change under test.
Machine TextMachine() {
  Machine machine;
  BlankPage(machine.textPage, kStandardAttribute);
  machine.cursor = {kTextColumns, kTextRows};  // hidden
  return machine;
}

struct ChangeCase {
  const char* what;
  std::function<void(Machine&)> change;
  // Whether the change must make Matches return false.
  bool seen;
};

void PrintTo(const ChangeCase& change, std::ostream* out) {
  *out << change.what;
}

class ShownPictureChange : public ::testing::TestWithParam<ChangeCase> {};

// The ASSERT before the change sets the baseline: the same machine at the same moment matches, so
// a later mismatch can come only from the change.
TEST_P(ShownPictureChange, IsSeenWhenItShows) {
  Machine machine = TextMachine();
  ShownPicture shown;
  EXPECT_FALSE(shown.Matches(machine, kFirstHalf)) << "nothing was shown yet";
  shown.Remember(machine, kFirstHalf);
  ASSERT_TRUE(shown.Matches(machine, kFirstHalf));
  GetParam().change(machine);
  EXPECT_EQ(!shown.Matches(machine, kFirstHalf), GetParam().seen);
}

// The cases touch the far ends of what is shown, such as the last cell and the last byte of
// register 63, so a comparison that stops short is caught. The last two alter state that the text
// picture does not show, and must not cause a redraw.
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
                     // Column 80 is already past the page, so the cursor stays hidden although row
                     // 0 is a real row.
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
  // The last byte of the buffer, so the comparison has to reach its end.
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
  // A cursor that the display draws itself is not in the picture, so it does not make the picture
  // blink, though a character with bit 7 set still does.
  const Case cases[] = {
      {"nothing blinks", ShownPicture::Cursor::Drawn, {kTextColumns, 0}, 0x07, false},
      {"a drawn cursor", ShownPicture::Cursor::Drawn, {5, 5}, 0x07, true},
      {"the display's own cursor", ShownPicture::Cursor::DisplaysOwn, {5, 5}, 0x07, false},
      {"a blinking character", ShownPicture::Cursor::DisplaysOwn, {kTextColumns, 0}, 0x87, true},
  };
  for (const Case& c : cases) {
    Machine machine = TextMachine();
    machine.cursor = c.place;
    // Byte 1 is the attribute of cell 0. The character stays what BlankPage wrote, so the
    // attribute alone decides.
    machine.textPage[1] = c.attribute;
    ShownPicture shown(c.cursor);
    shown.Remember(machine, kFirstHalf);
    EXPECT_EQ(shown.Blinking(), c.blinking) << c.what;
    EXPECT_TRUE(shown.Matches(machine, FrameStart(15))) << c.what << ": the same half";
    EXPECT_EQ(!shown.Matches(machine, kSecondHalf), c.blinking) << c.what;
  }
}

// What the window and the web page rely on to draw only the spinner's cell: the box of a change
// holds every dot that differs, and drawing just its rows over the old picture gives the new one.
TEST(ShownPicture, TheChangedBoxHoldsEveryChangedDotAndItsRowsRedrawTheNewPicture) {
  struct Case {
    const char* what;
    std::function<void(Machine&)> setUp, change;
    MachineTime later;
    // Empty when the picture has not changed.
    std::optional<Box> box;
  };
  // The inner lambda captures by copy, since it is called long after the parameters of the outer
  // one are gone.
  const auto cursorAt = [](int column, int row) {
    return [=](Machine& m) { m.cursor = {column, row}; };
  };
  const auto nothing = [](Machine&) {};
  // Boxes are in dots: cell (30, 20) starts at 30 * 9 = 270 and 20 * 16 = 320. A cursor moving one
  // cell dirties the cell it left and the one it entered, 18 dots in all. If it moves in the
  // hidden half, only the old cell differs, as the new place is not drawn yet. A changed colour
  // register dirties the whole text picture.
  const Case cases[] = {
      {"a character", nothing, [](Machine& m) { m.textPage[CellOffset(79, 24)] = 'x'; }, kFirstHalf,
       Box{711, 384, 9, 16}},
      {"the spinner's glyph, the cursor back where it was", cursorAt(31, 20),
       [](Machine& m) { m.textPage[CellOffset(30, 20)] = '/'; }, kFirstHalf, Box{270, 320, 9, 16}},
      {"the cursor a cell on", cursorAt(30, 20), cursorAt(31, 20), kFirstHalf,
       Box{270, 320, 18, 16}},
      {"the cursor in its hidden half", cursorAt(30, 20), nothing, kSecondHalf,
       Box{270, 320, 9, 16}},
      {"the cursor moved while hidden", cursorAt(30, 20), cursorAt(10, 2), FrameStart(20),
       Box{270, 320, 9, 16}},
      {"a blinking character's other half",
       [](Machine& m) {
         m.textPage[CellOffset(3, 4)] = 'B';
         m.textPage[CellOffset(3, 4) + 1] = 0x87;
       },
       nothing, kSecondHalf, Box{27, 64, 9, 16}},
      {"a colour register", nothing, [](Machine& m) { m.dac[3 * 7] ^= 1; }, kFirstHalf,
       Box{0, 0, kTextPictureWidth, kTextPictureHeight}},
      {"the same picture", cursorAt(30, 20), nothing, FrameStart(15), std::nullopt},
      {"a dot of the frame buffer",
       [](Machine& m) {
         m.mode = VideoMode::Graphics;
         // Gives registers different red levels, kept within six bits by the remainder. Colours 0
         // and 9 then differ, so the one-dot change really shows.
         for (int i = 0; i < 256; ++i) m.dac[3 * i] = static_cast<std::uint8_t>(i % 64);
       },
       [](Machine& m) { m.frameBuffer[150 * kScreenWidth + 7] = 9; }, kFirstHalf,
       Box{7, 150, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine machine = TextMachine();
    c.setUp(machine);
    // The clock is set before the picture is drawn and remembered, so both belong to the same half
    // of blinking.
    machine.clock.AdvanceTo(kFirstHalf);
    Picture picture = RenderMachine(machine);
    ShownPicture shown;
    shown.Remember(machine);
    c.change(machine);
    machine.clock.AdvanceTo(c.later);
    const std::optional<Box> box = shown.Changes(machine, c.later);
    EXPECT_EQ(box, c.box);
    const Picture expected = RenderMachine(machine);
    // Draws into the old picture, inside the box only. The comparison with a full redraw then
    // fails if the box missed a dot; with no box, the old picture must already be right.
    if (box) RenderMachine(machine, picture, *box);
    EXPECT_EQ(picture, expected);
  }
}

TEST(ShownPicture, ForgetMakesTheNextLookFindAChange) {
  Machine machine = TextMachine();
  ShownPicture shown;
  shown.Remember(machine, kFirstHalf);
  // The machine is unchanged, yet nothing matches any more, just as before the first Remember.
  shown.Forget();
  EXPECT_FALSE(shown.Matches(machine, kFirstHalf));
  EXPECT_FALSE(shown.Blinking());
}

TEST(FrameLooks, LookOnceAFrameWhileTheProgramRunsAtTheNextHalfOfBlinkingWhileItRests) {
  // Partway into frame 3, so the next frame start and the next half of blinking, at frame 16, are
  // different moments.
  const MachineTime now = FrameStart(3) + 1000;
  struct Case {
    const char* what;
    bool ran;     // since the look at `now`
    bool blinks;  // the picture on show
    MachineTime next;
  };
  // A running program may change the picture at any time, so the next frame is looked at whether
  // or not it blinks. At rest only blinking can change it, and a still picture needs no further
  // look.
  const Case cases[] = {
      {"the program ran", true, false, FrameStart(4)},
      {"the program ran, the picture blinks", true, true, FrameStart(4)},
      {"a still picture, the program resting", false, false, kNever},
      {"a blinking picture, the program resting", false, true, FrameStart(16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine machine = TextMachine();
    if (c.blinks) machine.cursor = {5, 5};
    ShownPicture shown;
    shown.Remember(machine, now);
    FrameLooks looks;
    // Looked comes before ProgramRan, because what counts is whether the program ran after the
    // latest look.
    looks.Looked(now);
    if (c.ran) looks.ProgramRan();
    EXPECT_EQ(looks.Next(now, shown), c.next);
  }
}

TEST(FrameLooks, AFrameIsLookedAtOnce) {
  FrameLooks looks;
  EXPECT_FALSE(looks.LookedInFrameOf(0));
  EXPECT_EQ(looks.Next(0, ShownPicture()), FrameStart(1)) << "before the first look";
  looks.Looked(FrameStart(3) + 1000);
  // One look covers its whole frame, from the frame's first moment, even before the look itself,
  // up to but not including the start of the next.
  EXPECT_TRUE(looks.LookedInFrameOf(FrameStart(3)));
  EXPECT_TRUE(looks.LookedInFrameOf(FrameStart(4) - 1));
  EXPECT_FALSE(looks.LookedInFrameOf(FrameStart(4)));
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "program/flow/role_menu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "host/script_player.h"
#include "machine/dos/console.h"
#include "program/textscreens/crunched_screen.h"
#include "program/textscreens/text_screens.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

using testing::AttributeAt;
using testing::CharAt;

constexpr std::uint8_t kDash = '-', kBackslash = '\\', kBar = 0xB3, kSlash = '/';
constexpr std::uint8_t kWhiteOnBlack = 0x0F, kBoxBlank = 0x08;

struct Moment {
  MachineTime time = 0;
  TextPage page{};
};

// The menu page as the program shows it, and the role menu run under a key script with
// machine time; `snap:NAME` in the script keeps the page of that moment.
class RoleMenuTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    SetTextMode();
    SetForeground(15);
    DecodeCrunchedScreen(MenuScreen, pc.textPage, static_cast<std::uint16_t>(MenuScreen.size()));
    SetBackground(0);
  }
  void TearDown() override { pc.script = nullptr; }

  int RunMenu(std::string_view script) {
    const KeyScript parsed = ParseKeyScript(script);
    EXPECT_FALSE(parsed.error) << parsed.error->Describe();
    player_.emplace(parsed.tokens, [this](const std::string& name) {
      moments_[name] = {pc.clock.Now(), pc.textPage};
    });
    pc.script = &*player_;
    return RoleMenu(30, kWriterRow);
  }

  std::uint8_t GlyphAt(const std::string& moment, int row) const {
    return moments_.at(moment).page[CellOffset(29, row - 1)];
  }

  std::optional<ScriptPlayer> player_;
  std::map<std::string, Moment> moments_;
};

TEST_F(RoleMenuTest, SpinnerTurnsOneGlyphEvery300Ms) {
  EXPECT_EQ(RunMenu("snap:s0 wait:300 snap:s1 wait:300 snap:s2 wait:300 snap:s3 wait:300 snap:s4 "
                    "wait:300 snap:s5 Enter"),
            kWriterRow);
  const std::vector<std::uint8_t> expected = {' ', kDash, kBackslash, kBar, kSlash, kDash};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string name = "s" + std::to_string(i);
    EXPECT_EQ(moments_[name].time, Milliseconds(300 * static_cast<int>(i))) << name;
    EXPECT_EQ(GlyphAt(name, kWriterRow), expected[i]) << name;
  }
  // Enter is noticed at the next look, after the glyph of 1500 ms, which stays.
  EXPECT_EQ(pc.clock.Now(), Milliseconds(1500));
  EXPECT_EQ(CharAt(30, kWriterRow), kDash);
  EXPECT_EQ(AttributeAt(30, kWriterRow), kWhiteOnBlack);
  EXPECT_EQ(CursorColumn(), 30);
  EXPECT_EQ(CursorRow(), kWriterRow);
}

TEST_F(RoleMenuTest, AKeyIsNoticedAtTheNextGlyph) {
  // Enter comes at 350 ms; the keyboard is looked at again only at 600 ms.
  EXPECT_EQ(RunMenu("Down Down wait:350 Enter"), kQuitRow);
  EXPECT_EQ(pc.clock.Now(), Milliseconds(600));
  EXPECT_EQ(CharAt(30, kQuitRow), kBackslash) << "the glyph last drawn stays in the cell";
  EXPECT_EQ(AttributeAt(30, kQuitRow), kWhiteOnBlack);
}

struct MoveCase {
  std::string_view keys;
  int row;
};

class RoleMenuMoves : public RoleMenuTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(RoleMenuMoves, ArrowsWrapAtBothEnds) {
  EXPECT_EQ(RunMenu(GetParam().keys), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RoleMenuMoves,
    ::testing::Values(MoveCase{"Enter", kWriterRow}, MoveCase{"Down Enter", kCourierRow},
                      MoveCase{"Down Down Enter", kQuitRow},
                      MoveCase{"Down Down Down Enter", kWriterRow}, MoveCase{"Up Enter", kQuitRow},
                      MoveCase{"Up Up Enter", kCourierRow}, MoveCase{"Up Up Up Enter", kWriterRow},
                      MoveCase{"Down Up Up Enter", kQuitRow}));

TEST_F(RoleMenuTest, HeldArrowMovesRowByRowWithoutDrawingAGlyph) {
  // Keys that are already waiting: the spinner never gets to draw, no time passes, and every
  // row left behind gets a space in white on black.
  EXPECT_EQ(RunMenu("Down Down Enter"), kQuitRow);
  EXPECT_EQ(pc.clock.Now(), 0);
  for (int row = kWriterRow; row <= kQuitRow; ++row) EXPECT_EQ(CharAt(30, row), ' ') << row;
  EXPECT_EQ(AttributeAt(30, kWriterRow), kWhiteOnBlack);
  EXPECT_EQ(AttributeAt(30, kCourierRow), kWhiteOnBlack);
  EXPECT_EQ(AttributeAt(30, kQuitRow), kBoxBlank) << "nothing was drawn on the last row";
}

TEST_F(RoleMenuTest, LeavingARowErasesItsGlyph) {
  EXPECT_EQ(RunMenu("wait:400 Down wait:1 snap:moved wait:100 Enter"), kCourierRow);
  EXPECT_EQ(GlyphAt("moved", kWriterRow), ' ');
  EXPECT_EQ(AttributeAt(30, kWriterRow), kWhiteOnBlack);
  EXPECT_EQ(GlyphAt("moved", kCourierRow), kDash) << "a new row starts the turn again";
  EXPECT_EQ(CharAt(30, kCourierRow), kBackslash);
}

class RoleMenuOtherKeys : public RoleMenuTest,
                          public ::testing::WithParamInterface<std::string_view> {};

TEST_P(RoleMenuOtherKeys, LeaveTheRowAndRestartTheSpinnerAtTheDash) {
  // Three glyphs are drawn by 600 ms; the key comes at 700 ms and is noticed at 900 ms, when
  // the third still shows. The turn then starts over: 1200 ms shows "-", not the fourth "/".
  const std::string script =
      "wait:700 " + std::string(GetParam()) + " snap:after wait:300 snap:later wait:1 Enter";
  EXPECT_EQ(RunMenu(script), kWriterRow);
  EXPECT_EQ(moments_["after"].time, Milliseconds(900));
  EXPECT_EQ(GlyphAt("after", kWriterRow), kBar);
  EXPECT_EQ(moments_["later"].time, Milliseconds(1200));
  EXPECT_EQ(GlyphAt("later", kWriterRow), kDash);
  EXPECT_EQ(CharAt(30, kWriterRow), kBackslash);
  for (int row = kCourierRow; row <= kQuitRow; ++row) EXPECT_EQ(AttributeAt(30, row), kBoxBlank);
}

INSTANTIATE_TEST_SUITE_P(Keys, RoleMenuOtherKeys,
                         ::testing::Values("Right", "Left", "F1", "Home", "\"x\"", "Esc", "Tab",
                                           "Backspace"));

TEST_F(RoleMenuTest, ASecondCodeLeftOverFromTheTitleIsIgnored) {
  // An arrow pressed at the title: the title took its 0, its scan code still waits. Down's
  // code 80 on its own is neither Enter nor the start of a two-code key.
  testing::Press(KeyStroke::Character(80));
  EXPECT_EQ(RunMenu("Enter"), kWriterRow);
}

TEST_F(RoleMenuTest, ASecondCodeOfThirteenEndsTheMenuAsEnterDoes) {
  // The test for Enter is made on the last code read, the second one of a two-code key.
  testing::Press(KeyStroke::Extended(13));
  EXPECT_EQ(RunMenu(""), kWriterRow);
}

TEST_F(RoleMenuTest, WithNoKeyLeftTheHeadlessRunEnds) {
  const ProgramTermination end = testing::RunToTermination([&] { RunMenu("wait:500 Down"); });
  EXPECT_EQ(end.exitCode, kOutOfKeysExitCode);
}

}  // namespace
}  // namespace zdn

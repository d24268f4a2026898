// SPDX-License-Identifier: MIT
// The title sequence of a headless run, in machine time: palette write, curtain, key,
// grayscale, fade; then the menu and the fade after Quit.
#include <gtest/gtest.h>

#include <algorithm>

#include "machine/hardware/machine_clock.h"
#include "machine/hardware/vga_kit.h"
#include "program/picture/pcx_loader.h"
#include "program/picture/title_picture.h"
#include "support/platform_fixture.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

using testing::LoadSnapshot;
using testing::RunZdnapp;

// A write of all 256 colour registers begun at `t`: one scan line a byte.
MachineTime AfterFullPaletteWrite(MachineTime t) {
  return ScanLineStart(ScanLineAt(t) + 768);
}

// FadeToBlack(40) from a palette whose brightest component is 63: 63 steps, the odd ones
// waiting 0 ticks and the even ones 1, each counted from its own step's start.
MachineTime AfterFadeToBlack(MachineTime t) {
  for (int step = 1; step <= 63; ++step) {
    const std::int64_t reset = TickAt(t);
    t = AfterFullPaletteWrite(t);
    if (step % 2 == 0) t = std::max(t, TickStart(reset + 1));
  }
  return t;
}

// The program starts at machine time 0 and spends none of it before the title's palette
// write: banner, line read, start-up, mode 13h and decoding take no machine time.
const MachineTime kPaletteLoaded = AfterFullPaletteWrite(0);
// One retrace wait after each of the curtain's 200 steps.
const MachineTime kTitleShown = FrameStart(FrameAt(kPaletteLoaded) + 200);
const MachineTime kTitleFaded = AfterFadeToBlack(AfterFullPaletteWrite(kTitleShown));

class TitleSequenceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = new testing::RunResult(
        RunZdnapp({.keyScript = "snap:title Enter snap:menu Down Down Enter"}));
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(run_->workFolder);
    delete run_;
  }
  static testing::RunResult* run_;
};
testing::RunResult* TitleSequenceTest::run_ = nullptr;

TEST_F(TitleSequenceTest, KeyWaitAfterTheCurtainShowsTheWholePicture) {
  ASSERT_EQ(run_->exitCode, 0) << run_->standardError;
  const auto title = LoadSnapshot(run_->snapshotFolder, "title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->mode, "graphics");
  EXPECT_EQ(title->timeNs, kTitleShown);
  EXPECT_EQ(title->frame, FrameAt(kPaletteLoaded) + 200) << "the curtain lasts 200 frames";
  EXPECT_EQ(title->ticks, TickAt(kTitleShown)) << "ticks counted since start-up";

  testing::ResetPlatform();
  InitGraphics();
  Palette palette{};
  PcxResult result{};
  LoadPcxFromMemory(TitlePicture.data(), static_cast<std::uint16_t>(TitlePicture.size()), &palette,
                    &result);
  EXPECT_TRUE(std::equal(title->frameBuffer.begin(), title->frameBuffer.end(), VirtualScreen,
                         VirtualScreen + kFrameBufferBytes));
  EXPECT_TRUE(std::equal(title->dac.begin(), title->dac.end(), palette.begin(), palette.end()));
}

TEST_F(TitleSequenceTest, MenuAppearsWhenTheTitleHasFaded) {
  const auto menu = LoadSnapshot(run_->snapshotFolder, "menu");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->mode, "text");
  EXPECT_EQ(menu->timeNs, kTitleFaded);
}

TEST_F(TitleSequenceTest, QuitFadesTheMenuOutBeforeTheCreditLine) {
  // The menu takes Down Down Enter as soon as it looks; then the fade of the text colours,
  // whose white is 63 too.
  const auto exit = LoadSnapshot(run_->snapshotFolder, "exit");
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->timeNs, AfterFadeToBlack(kTitleFaded));
  EXPECT_EQ(exit->RowText(1, 1, 36), "Coded by:  Dusk Warden [ZaRDoNi/QX!]");
}

}  // namespace
}  // namespace zdn

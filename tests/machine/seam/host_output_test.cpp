// SPDX-License-Identifier: MIT
#include "machine/seam/host_output.h"

#include <gtest/gtest.h>

#include "machine/dos/console.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

class PageTextTest : public testing::PlatformTest {};

TEST_F(PageTextTest, KeepsTheRowsUpToTheCursorWithoutTrailingBlanks) {
  WriteLine("Coded by:  Dusk Warden [ZaRDoNi/QX]");
  EXPECT_EQ(PageTextUpToCursor(pc), "Coded by:  Dusk Warden [ZaRDoNi/QX]\n");
  WriteText("\x01 half");  // a row the cursor stands in counts up to the cursor
  EXPECT_EQ(PageTextUpToCursor(pc), "Coded by:  Dusk Warden [ZaRDoNi/QX]\n☺ half\n");
}

TEST_F(PageTextTest, TakesEveryRowWhenTheCursorIsOffThePageAndNoneInGraphics) {
  SetBiosCursorPosition(32, 0);
  const std::string text = PageTextUpToCursor(pc);
  EXPECT_EQ(text, std::string(25, '\n'));
  pc.mode = VideoMode::Graphics;
  EXPECT_EQ(PageTextUpToCursor(pc), "");
}

}  // namespace
}  // namespace zdn

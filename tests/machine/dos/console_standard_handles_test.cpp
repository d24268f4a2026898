// SPDX-License-Identifier: MIT
// A display that shows the standard handles (the web page) is DOS's CON device: the banner goes
// on the text page and its line is typed at the keyboard.
#include <gtest/gtest.h>

#include "machine/dos/console.h"
#include "machine/hardware/machine.h"
#include "machine/seam/display.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

using testing::RowText;
using testing::Type;

class ConDisplay final : public Display {
 public:
  void Start(Machine&) override { started = true; }
  void RunUntil(Machine& machine, MachineTime deadline, bool) override {
    machine.clock.AdvanceTo(deadline);
  }
  void Poll(Machine&) override {}
  bool HasOwnInput() const override { return true; }
  void WriteBeforeStart(Machine&, std::string_view text) override { WriteOnPage(text); }
  std::string ReadLineBeforeStart(Machine&, std::size_t capacity) override {
    return ReadStandardInputAtKeyboard(capacity);
  }
  void Stop(const Machine&) override {}
  bool started = false;
};

class StandardHandlesOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetPlatform(false);
    pc.display = &display_;
  }
  void TearDown() override { pc.display = nullptr; }
  ConDisplay display_;
};

TEST_F(StandardHandlesOnScreen, BannerAndItsLineUseThePageBeforeTheConsoleStarts) {
  WriteText("Coded by: Dusk Warden.  Press Enter. ");
  Type("ok\r");
  EXPECT_EQ(ReadLine(255), "ok");
  EXPECT_FALSE(display_.started);
  EXPECT_EQ(RowText(1, 1, 39), "Coded by: Dusk Warden.  Press Enter. ok");
  // The typed line ends as DOS ends it: the cursor at the start of the next row, where the
  // console then takes its attribute.
  EXPECT_EQ(pc.cursor.column, 0);
  EXPECT_EQ(pc.cursor.row, 1);
  StartConsole();
  EXPECT_TRUE(display_.started);
  EXPECT_EQ(StartupAttribute(), 0x07);
}

// The banner's line is DOS's, not the console's: the first answer has no previous line to copy.
TEST_F(StandardHandlesOnScreen, TheBannersLineIsNoPreviousLineOfTheConsole) {
  Type("BANNER LINE TEXT\r");
  EXPECT_EQ(ReadLine(255), "BANNER LINE TEXT");
  StartConsole();
  Type("\x04\x06Nightjar\r");  // Ctrl+D, Ctrl+F
  EXPECT_EQ(ReadLine(255), "Nightjar");
  // The console's own lines are copied as before.
  Type("\x04\x04\x06\r");
  EXPECT_EQ(ReadLine(255), "Nightjar");
}

TEST_F(StandardHandlesOnScreen, BreakAtTheBannerEndsTheRun) {
  WriteText("Coded by: Dusk Warden.  Press Enter. ");
  pc.keyboard.RequestBreak();
  const ProgramTermination end = testing::RunToTermination([] { ReadLine(255); });
  EXPECT_EQ(end.exitCode, 255);
}

}  // namespace
}  // namespace zdn

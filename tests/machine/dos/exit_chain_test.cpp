// SPDX-License-Identifier: MIT
#include "machine/dos/exit_chain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/dos/console.h"
#include "machine/hardware/machine.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

using testing::RunToTermination;

std::vector<std::string> ran;
ExitStep beforeFirst = nullptr, beforeSecond = nullptr;

void FirstStep() {
  SwapExitStep(beforeFirst);
  ran.push_back("first");
}
void SecondStep() {
  SwapExitStep(beforeSecond);
  ran.push_back("second");
}

class ExitChainTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    testing::PlatformTest::SetUp();
    ran.clear();
    beforeFirst = SwapExitStep(FirstStep);
    beforeSecond = SwapExitStep(SecondStep);
  }
};

TEST_F(ExitChainTest, EveryWayOutRunsTheStepsLastRegisteredFirst) {
  const std::vector<std::string> expected = {"second", "first"};

  ProgramTermination end = RunToTermination([] { EndRun(0, {}); });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(ran, expected);

  SetUp();
  SetIoFailure(28, "cannot write X: No space left on device");
  end = RunToTermination([] { IoCheck(); });
  EXPECT_EQ(end.exitCode, 28);
  EXPECT_EQ(ran, expected);

  SetUp();
  pc.keyboard.RequestBreak();
  end = RunToTermination([] { WriteText("never shown"); });
  EXPECT_EQ(end.exitCode, 255);
  EXPECT_EQ(ran, expected);

  SetUp();
  end = RunToTermination([] { NextKey(); });  // no keys and nobody to type them
  EXPECT_EQ(end.exitCode, kOutOfKeysExitCode);
  EXPECT_EQ(ran, expected);
}

TEST_F(ExitChainTest, StepsRunOnceAndTheChainIsEmptyAfterwards) {
  RunExitSteps();
  RunExitSteps();
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "first"}));
}

TEST_F(ExitChainTest, IoCheckPassesWhenNothingFailed) {
  IoCheck();
  EXPECT_TRUE(ran.empty());
}

TEST(RunTimeErrorTest, TextHasThreeDigitsAndAnUpperCaseHexLocation) {
  testing::ResetPlatform();
  SetIoFailure(5, "cannot replace DW-APP.ZDN: Permission denied");
  const ProgramTermination end = RunToTermination([] { IoCheck(); });
  EXPECT_EQ(end.exitCode, 5);
  EXPECT_THAT(end.standardOutputText,
              ::testing::MatchesRegex("Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"));
  EXPECT_EQ(end.standardErrorLine, "zdnapp: cannot replace DW-APP.ZDN: Permission denied");
  EXPECT_EQ(IoResult(), 0);
}

TEST(RunTimeErrorTest, TheFirstFailureIsTheOneReported) {
  testing::ResetPlatform();
  SetIoFailure(28, "first");
  SetIoFailure(5, "second");
  EXPECT_EQ(RunToTermination([] { IoCheck(); }).exitCode, 28);
}

TEST(BreakTest, TheNextKeyReadOrConsoleWriteEndsWithCaretC) {
  for (bool byRead : {true, false}) {
    testing::ResetPlatform();
    MoveCursor(1, 5);
    testing::Type("k");
    pc.keyboard.RequestBreak();
    const ProgramTermination end =
        RunToTermination([byRead] { byRead ? static_cast<void>(NextKey()) : WriteText("x"); });
    EXPECT_EQ(end.exitCode, 255);
    EXPECT_TRUE(end.standardOutputText.empty()) << "no error text after Ctrl+Break";
    EXPECT_EQ(testing::RowText(5, 1, 3), "^C ");
    EXPECT_EQ(CursorRow(), 6);
  }
}

TEST(BreakTest, LookingAtTheKeyboardDoesNotAct) {
  testing::ResetPlatform();
  testing::Type("k");
  pc.keyboard.RequestBreak();
  EXPECT_TRUE(KeyWaiting());
  PauseMs(10);
  EXPECT_TRUE(pc.keyboard.BreakRequested());
}

}  // namespace
}  // namespace zdn

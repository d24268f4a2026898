// SPDX-License-Identifier: MIT
#include "host/script_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/dos/console.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

// Runs key scripts against the emulated console and checks when each token takes effect on the
// machine clock. Play resets the platform, parses the text and hands the player to the global pc,
// after which the tests drive it through KeyWaiting, NextKey and PauseMs. A wait counts from the
// moment the token before it took effect, so the pauses and reads of a test decide its expected
// times.
class ScriptPlayerTest : public ::testing::Test {
 protected:
  void Play(const std::string& text) {
    testing::ResetPlatform();
    player_.emplace(ParseKeyScript(text).tokens, [this](const std::string& name) {
      snaps_.push_back(name + "@" + std::to_string(pc.clock.Now() / 1'000'000));
    });
    pc.script = &*player_;
  }
  // pc outlives the fixture and holds a plain pointer into player_, so the pointer goes before the
  // player does.
  void TearDown() override { pc.script = nullptr; }

  std::optional<ScriptPlayer> player_;
  std::vector<std::string> snaps_;
};

TEST_F(ScriptPlayerTest, AKeyIsThereAtOnceAndTheNextOnceItIsTaken) {
  Play("\"ab\"");
  PauseMs(1000);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(NextKey(), 'a');
  EXPECT_EQ(pc.clock.Now(), Milliseconds(1000)) << "a waiting key costs no time";
  EXPECT_EQ(NextKey(), 'b');
}

TEST_F(ScriptPlayerTest, WaitHoldsTheNextTokenAfterTheMomentOfTheOneBefore) {
  Play("\"a\" wait:2500 \"b\"");
  PauseMs(100);
  EXPECT_EQ(NextKey(), 'a');  // taken at 100 ms
  PauseMs(1000);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(NextKey(), 'b');
  // 100 + 2500: the pause of 1000 ms counts towards the wait, and NextKey passes the remaining
  // 1500 ms itself.
  EXPECT_EQ(pc.clock.Now(), Milliseconds(2600));
}

TEST_F(ScriptPlayerTest, TwoCodeKeysHappenWhenTheirSecondCodeIsTaken) {
  Play("Down Down");
  EXPECT_EQ(NextKey(), 0);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(NextKey(), 80);
  EXPECT_TRUE(KeyWaiting()) << "the next key is typed once this one has been taken";
  EXPECT_EQ(NextKey(), 0);
}

TEST_F(ScriptPlayerTest, SnapshotsAreTakenAtTheFirstLookOnceDue) {
  Play("\"a\" wait:2500 snap:menu \"b\"");
  EXPECT_EQ(NextKey(), 'a');
  for (int i = 0; i < 10; ++i) {  // a spinner: a look every 300 ms
    KeyWaiting();
    PauseMs(300);
  }
  // The looks fall at 0, 300, ... 2400, 2700 ms; 2400 is before the due time of 2500, so the next
  // one takes it.
  EXPECT_EQ(snaps_, (std::vector<std::string>{"menu@2700"}));
  EXPECT_EQ(NextKey(), 'b');
}

TEST_F(ScriptPlayerTest, ABreakTokenEndsTheRunAtTheNextRead) {
  Play("\"a\" Break");
  EXPECT_EQ(NextKey(), 'a');
  EXPECT_EQ(testing::RunToTermination([] { NextKey(); }).exitCode, 255);
}

TEST_F(ScriptPlayerTest, RunningOutOfKeysEndsTheRun) {
  Play("\"a\"");
  EXPECT_EQ(NextKey(), 'a');
  EXPECT_EQ(testing::RunToTermination([] { KeyWaiting(); }).exitCode, 3);
}

}  // namespace
}  // namespace zdn

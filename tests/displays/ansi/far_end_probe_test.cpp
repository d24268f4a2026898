// SPDX-License-Identifier: MIT
// The one probe of what the far end is: the questions of each kind of device, and what their
// answers say, for a local terminal and a BBS caller's terminal alike.
#include "displays/ansi/far_end_probe.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace zdn {
namespace {

TEST(FarEndProbeTest, TheDeviceAttributesSayWhatTheFarEndIs) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> answers;
    bool answered, cterm, paletteChanges, sixel;
  };
  for (const Case& c : {
           Case{"nothing yet", {}, false, false, false, false},
           // SyncTERM's answers, from its traffic.
           Case{"SyncTERM",
                {"\x1b[=67;84;101;114;109;1;332c", "\x1b[<0;1;2;3;4;5;6;7;8c"},
                true,
                true,
                true,
                true},
           Case{"a CTerm without pixels",
                {"\x1b[=67;84;101;114;109;1;328c", "\x1b[<1;2;3;5c"},
                true,
                true,
                true,
                false},
           Case{"xterm as a VT340", {"\x1b[?63;1;2;4;6;9;15;22c"}, true, false, false, true},
           Case{"a VT100", {"\x1b[?1;2c"}, true, false, false, false},
           Case{"a second answer only", {"\x1b[>41;380;0c"}, true, false, false, false},
           // CTerm's feature answer counts only from a CTerm: 4 is no sixel elsewhere.
           Case{"features from no CTerm", {"\x1b[<3;4c"}, true, false, false, false},
           Case{"a cursor report", {"\x1b[25;80R"}, false, false, false, false},
       }) {
    SCOPED_TRACE(c.what);
    FarEnd far;
    for (const char* answer : c.answers) TakeFarEndAnswer(answer, far);
    EXPECT_EQ(far.answered, c.answered);
    EXPECT_EQ(far.cterm, c.cterm);
    EXPECT_EQ(far.paletteChanges, c.paletteChanges);
    EXPECT_EQ(far.sixel, c.sixel);
  }
}

TEST(FarEndProbeTest, EachKindIsAskedWhatItCanAnswer) {
  // A local terminal: everything at once, the device attributes last; no kitty query inside a
  // multiplexer.
  for (const bool multiplexed : {false, true}) {
    const std::string questions = LocalTerminalQuestions(multiplexed);
    EXPECT_TRUE(questions.ends_with("\x1b[c"));
    EXPECT_EQ(questions.find("\x1b_G") == std::string::npos, multiplexed);
  }
  // A caller: each step ends with a cursor report, which every ANSI-BBS terminal answers.
  EXPECT_TRUE(kCallerFirstQuestions.starts_with("\x1b[c"));
  EXPECT_TRUE(kCallerFirstQuestions.ends_with("\x1b[6n"));
  EXPECT_TRUE(kCallerSizeQuestion.ends_with("\x1b[6n"));
  EXPECT_TRUE(kCallerCtermQuestions.ends_with("\x1b[<c"));
}

}  // namespace
}  // namespace zdn

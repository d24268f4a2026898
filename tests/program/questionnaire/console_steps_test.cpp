// SPDX-License-Identifier: MIT
// The console steps the questionnaires are made of: shading, answers, the area code's gap.
#include "program/questionnaire/console_steps.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/dos/console.h"
#include "program/questionnaire/questionnaire_fixture.h"

namespace zdn {
namespace {

using testing::AttributeAt;
using testing::CharAt;
using testing::kEnter;
using testing::Press;
using testing::RowText;
using testing::RunToTermination;
using testing::Type;
using testing::TypeAnswers;

// Runs the console steps against typed keys and reads back the screen cells, their attributes, the
// cursor and the stored answers. Keys are queued before the step that reads them, in the order the
// steps will ask. The area code test also lets the keys run out inside a step, which ends it with
// the out-of-keys exit code and leaves the row as it stood before Enter. The fixture gives each
// test white on black and a cleared screen, so the row numbers can be counted from 1.
constexpr std::uint8_t kDarkGrey = 0x08, kLightGrey = 0x07, kWhite = 0x0F;

class ConsoleStepsTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    testing::SetQuestionnaireColours();
    ClearScreen();
  }
};

struct ShadeCase {
  std::string text;
  std::vector<std::uint8_t> attributes;  // of the cells written, in order
};

// The ramp is one dark grey cell, one light grey cell and white from there on, so a text shorter
// than three cells stops partway. The current attribute must still end up white, even for the
// empty text, which writes no cell.
TEST_F(ConsoleStepsTest, ShadedPromptRampsFromDarkGreyToWhite) {
  const ShadeCase cases[] = {
      {"Alias: ", {kDarkGrey, kLightGrey, kWhite, kWhite, kWhite, kWhite, kWhite}},
      {"Ab", {kDarkGrey, kLightGrey}},
      {"A", {kDarkGrey}},
      {"", {}},
  };
  for (const ShadeCase& shade : cases) {
    SCOPED_TRACE("\"" + shade.text + "\"");
    ClearScreen();
    SetForeground(3);  // whatever came before, the prompt ends in white
    MoveCursor(5, 2);
    ShadedPrompt(shade.text);
    // For the empty text the range runs from column 5 to column 4, so an empty string is expected.
    EXPECT_EQ(RowText(2, 5, 4 + static_cast<int>(shade.text.size())), shade.text);
    for (std::size_t at = 0; at < shade.attributes.size(); ++at)
      EXPECT_EQ(AttributeAt(5 + static_cast<int>(at), 2), shade.attributes[at]) << "cell " << at;
    EXPECT_EQ(CharAt(5 + static_cast<int>(shade.text.size()), 2), ' ') << "no more is written";
    EXPECT_EQ(CursorColumn(), 5 + static_cast<int>(shade.text.size()));
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(CurrentAttribute(), kWhite);
  }
}

TEST_F(ConsoleStepsTest, AnswersAreStoredAsTypedAndCutToTheirField) {
  Answer answer;
  Tag tag;
  Answer blanks;
  // Starts filled, so that an empty line is shown to replace the old content and not to leave it
  // standing.
  Answer empty("was here");
  Answer longest;
  const std::string line126(126, 'x');
  TypeAnswers({"  Nightjar ", "dwXYZ", "   ", "", line126});
  AskAnswer("Alias: ", answer);
  AskAnswer("Tag: ", tag);
  AskAnswer("Blanks: ", blanks);
  AskAnswer("Empty: ", empty);
  AskAnswer("Long: ", longest);
  EXPECT_EQ(answer.View(), "  Nightjar ");
  EXPECT_EQ(tag.View(), "dw") << "the rest of the line is dropped";
  EXPECT_EQ(blanks.View(), "   ");
  EXPECT_EQ(empty.View(), "");
  EXPECT_EQ(longest.View(), line126) << "a whole input line fits a 255-character field";
  // Each Enter went on to the next row.
  EXPECT_EQ(RowText(1, 1, 18), "Alias:   Nightjar ");
  // The cut to two characters applies to the stored tag; the screen keeps what was typed.
  EXPECT_EQ(RowText(2, 1, 9), "Tag: dwXY");
  EXPECT_EQ(RowText(5, 1, 6), "Long: ");
  EXPECT_EQ(CursorColumn(), 1);
  // The prompt's 6 characters and the 126 typed make 132 cells: 80 on row 5 and 52 on row 6, so
  // Enter lands on row 7.
  EXPECT_EQ(CursorRow(), 7) << "the long answer took two rows";
}

struct AreaCodeCase {
  std::string typed;
  std::string row;  // columns 1-16 while the Enter is still to come
  std::string stored;
};

// The opening bracket stands in column 11, so the digits start in column 12 and three of them fill
// the gap up to the closing bracket in column 15.
TEST_F(ConsoleStepsTest, TheAreaCodeBracketWaitsAtColumn15) {
  const AreaCodeCase cases[] = {
      {"", "Area Code [   ] ", ""},
      {"41", "Area Code [41 ] ", "41"},
      {"416", "Area Code [416] ", "416"},
      {"4165", "Area Code [4165 ", "4165"},  // the fourth digit covers the bracket
      {"41655", "Area Code [41655", "41655"},
  };
  for (const AreaCodeCase& area : cases) {
    SCOPED_TRACE("typed \"" + area.typed + "\"");
    ClearScreen();
    MoveCursor(1, 4);
    // Filled beforehand, so that the case with nothing typed has to empty it.
    Answer answer("old");
    Type(area.typed);
    // The keys run out before the Enter: the row as the applicant sees it while typing.
    EXPECT_EQ(RunToTermination([&] { AskAreaCode(answer); }).exitCode, kOutOfKeysExitCode);
    EXPECT_EQ(RowText(4, 1, 16), area.row);
    EXPECT_EQ(CursorColumn(), 12 + static_cast<int>(area.typed.size()));
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_EQ(AttributeAt(1, 4), kDarkGrey);
    EXPECT_EQ(AttributeAt(2, 4), kLightGrey);
    EXPECT_EQ(AttributeAt(15, 4), kWhite);

    // The first run ended without an Enter, so the platform is reset and the colours, screen and
    // cursor are set up again before the same digits are typed as a whole answer.
    testing::ResetPlatform();
    testing::SetQuestionnaireColours();
    ClearScreen();
    MoveCursor(1, 4);
    TypeAnswers({area.typed});
    AskAreaCode(answer);
    EXPECT_EQ(answer.View(), area.stored);
    EXPECT_EQ(RowText(4, 1, 16), area.row);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 5);
  }
}

TEST_F(ConsoleStepsTest, NumberedAndFreeLinesFollowTheirHeading) {
  FiveLines numbered, free;
  TypeAnswers({"one", "two", "three", "four", "five", "a", "b", "c", "d", "e"});
  AskNumberedLines("List.", numbered);
  AskFreeLines("Free.", free);
  const char* rows[] = {"List.", "1. one", "2. two", "3. three", "4. four", "5. five",
                        "Free.", "a",      "b",      "c",        "d",       "e"};
  for (int row = 1; row <= 12; ++row) {
    const std::string expected = rows[row - 1];
    // One column more than the text is compared, so a stray character right after it fails too.
    EXPECT_EQ(RowText(row, 1, static_cast<int>(expected.size()) + 1), expected + " ")
        << "row " << row;
  }
  // Labels are plain white: only headings are shaded.
  EXPECT_EQ(AttributeAt(1, 2), kWhite);
  EXPECT_EQ(AttributeAt(1, 7), kDarkGrey);
  EXPECT_EQ(numbered[4].View(), "five");
  EXPECT_EQ(free[0].View(), "a");
  EXPECT_EQ(free[4].View(), "e");
  EXPECT_EQ(CursorRow(), 13);
}

}  // namespace
}  // namespace zdn

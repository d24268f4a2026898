// SPDX-License-Identifier: MIT
// Both questionnaires on the screen: every prompt on its row, in its shading, and how a long
// answer or the bottom row moves what follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/dos/console.h"
#include "program/questionnaire/courier_application.h"
#include "program/questionnaire/questionnaire_answers.h"
#include "program/questionnaire/questionnaire_fixture.h"
#include "program/questionnaire/writer_application.h"

namespace zdn {
namespace {

using testing::AttributeAt;
using testing::kEnter;
using testing::Press;
using testing::RowText;
using testing::RunToTermination;
using testing::Type;
using testing::TypeAnswers;

// Plays both questionnaires with typed answers and compares the resulting screens cell by cell
// with expected pages. The whole-screen tests queue one screen's answers, ask that screen and
// compare it, then do the same for the second, so what the first left behind would show.
// ExpectScreen does the comparing, from the row texts and the list of rows that open with a shaded
// prompt. The other tests look at single rows after long answers have moved the page, and at the
// fields of the record each role fills.
constexpr std::uint8_t kDarkGrey = 0x08, kLightGrey = 0x07, kWhite = 0x0F;

// A screen as it should read: each row's text up to its last character, and the rows on
// which a shaded prompt or heading starts at column 1.
struct ExpectedScreen {
  // Trailing blanks are left out here; ExpectScreen pads each row to 80 columns.
  std::vector<std::string> rows;  // rows 1 to 25
  std::vector<int> shadedRows;
};

// Compares all 2000 cells, both characters and attributes. The size check comes first because the
// loop indexes the rows directly; when it fails, it leaves this helper but not the calling test.
void ExpectScreen(const ExpectedScreen& screen) {
  ASSERT_EQ(screen.rows.size(), 25u);
  for (int row = 1; row <= 25; ++row) {
    // A copy, because it is padded to the full width below. The padding makes stray characters
    // after the text fail as well.
    std::string expected = screen.rows[static_cast<std::size_t>(row - 1)];
    expected.resize(80, ' ');
    EXPECT_EQ(RowText(row), expected) << "row " << row;
    const bool shaded = std::find(screen.shadedRows.begin(), screen.shadedRows.end(), row) !=
                        screen.shadedRows.end();
    for (int column = 1; column <= 80; ++column) {
      std::uint8_t colour = kWhite;
      // Two cells tell a shaded row from a plain one, since the ramp is white from column 3 on.
      // Blank cells are checked too and must be white on black.
      if (shaded && column == 1) colour = kDarkGrey;
      if (shaded && column == 2) colour = kLightGrey;
      EXPECT_EQ(AttributeAt(column, row), colour) << "column " << column << ", row " << row;
    }
  }
}

// The fifth board line stands on row 24, so its Enter brings the cursor to row 25 without
// scrolling. The numbered lines are missing from the shaded rows because their labels are plain
// white.
const ExpectedScreen kWriterFirstScreen = {{"Writer Application.......",
                                            "",
                                            "Alias: Nightjar",
                                            "Real Name: Ada Quist",
                                            "Age : 19",
                                            "Area Code [416]",
                                            "Affiliations: QX, Static Bloom",
                                            "",
                                            "City: Montr\x82"
                                            "al",
                                            "Country: Canada",
                                            "",
                                            "User References.",
                                            "1. Ref Alpha",
                                            "2.   Ref Beta indented",
                                            "3. Ref Gamma",
                                            "4. Ref Delta",
                                            "5. Ref Epsilon",
                                            "",
                                            "Boards with Access.  Please include Area Code.",
                                            "1. Amber Lagoon 519",
                                            "2. Night Shift 905",
                                            "3. Quandor 613",
                                            "4. Velvet Crossroad 705",
                                            "5. Dusk Harbour 807",
                                            ""},
                                           {1, 3, 4, 5, 6, 7, 9, 10, 12, 19}};

// The five reasons on rows 13 to 17 have no labels and are not shaded. The tag prompt follows on
// row 19 after a blank row, and the rows below must be empty although the first screen had board
// lines there.
const ExpectedScreen kWriterSecondScreen = {
    {"Writer Application.......",
     "",
     "What grade level english have you completed: Grade 12",
     "How often will you produce a review: Twice a month",
     "",
     "What type of CPU do you have (486-50, 386-33...): 486-66",
     "How much RAM do you have: 8 MB",
     "What type of Videocard do you have: SVGA 1 MB",
     "What type of Sound Card do you have: 16-bit stereo",
     "What type of Modem do you have: 14400 baud",
     "",
     "Why should we make you a ZaRDoNi writer?  (5 lines)...",
     "I write every night.",
     "Two zines so far.",
     "Deadlines are sacred.",
     "I review demos too.",
     "Ask my editor.",
     "",
     "What two letters shall you be refered as (ie. DW,VC): nj",
     "",
     "",
     "",
     "",
     "",
     ""},
    {1, 3, 4, 6, 7, 8, 9, 10, 12, 19}};

// The courier's first screen has scrolled up one row by the time it is done: the fifth board
// line was typed on row 25.
const ExpectedScreen kCourierFirstScreenScrolled = {
    {"No 416 Couriers will be accepted!",
     "",
     "Alias: Nightjar",
     "Real Name: Ada Quist",
     "Age: 19",
     "Area Code [416]",
     "Afilliations: QX, Static Bloom",
     "",
     "City: Montr\x82"
     "al",
     "Country: Canada",
     "",
     "User References.",
     "1. Ref Alpha",
     "2.   Ref Beta indented",
     "3. Ref Gamma",
     "4. Ref Delta",
     "5. Ref Epsilon",
     "",
     "Boards with Access.  Please include Area Code.",
     "1. Amber Lagoon 519",
     "2. Night Shift 905",
     "3. Quandor 613",
     "4. Velvet Crossroad 705",
     "5. Dusk Harbour 807",
     ""},
    {1, 3, 4, 5, 6, 7, 9, 10, 12, 19}};

// The called area codes are numbered lines on rows 6 to 10, while the reasons on rows 15 to 19 are
// free lines. The tag prompt stands on row 21, two rows lower than the writer's.
const ExpectedScreen kCourierSecondScreen = {
    {"Courier Application.......",
     "",
     "What type of modem do you have: 28800 baud",
     "",
     "What Area Codes do you call (5)..",
     "1. 416",
     "2. 519",
     "3. 613",
     "4. 705",
     "5. 807",
     "",
     "How often will you call the WHQ: Daily",
     "",
     "Why should you become a ZaRDoNi Courier (5 Lines):",
     "I carry releases fast.",
     "Four boards nightly.",
     "Never a dupe.",
     "Good upload ratios.",
     "Ask the sysops.",
     "",
     "What two letters shall you be refered to as (ie. DW, VC): cx",
     "",
     "",
     "",
     ""},
    {1, 3, 5, 12, 14, 21}};

class QuestionnaireScreensTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    testing::SetQuestionnaireColours();
  }
  // One record serves both screens of a test, so the second screen adds to what the first one
  // stored.
  ApplicantRecord applicant;
};

TEST_F(QuestionnaireScreensTest, WriterScreensShowEveryPromptOnItsRow) {
  // Something on the page before shows the first screen clears it.
  WriteText("left over from the menu");
  // The answers are queued before the screen is asked, and clearing the page must not lose them.
  TypeAnswers(testing::kPersonalAnswers);
  AskWriterFirstScreen(applicant);
  ExpectScreen(kWriterFirstScreen);
  EXPECT_EQ(CursorRow(), 25) << "the first screen never scrolls";
  EXPECT_EQ(CursorColumn(), 1);

  TypeAnswers(testing::kWriterAnswers);
  // No reset comes between the screens: the second one has to clear the first page itself and find
  // just its own answers waiting.
  AskWriterSecondScreen(applicant);
  ExpectScreen(kWriterSecondScreen);
  EXPECT_EQ(CurrentAttribute(), kWhite);
}

TEST_F(QuestionnaireScreensTest, CourierScreensShowEveryPromptOnItsRow) {
  std::vector<std::string> keys = testing::kPersonalAnswers;
  // Up to the fifth board line, whose Enter is still to come: the line stands on row 25.
  keys.pop_back();
  TypeAnswers(keys);
  // Typed without Enter, so the step has taken the whole line when the keys run out and the page
  // can be seen before it scrolls.
  Type(testing::kPersonalAnswers.back());
  // Running out of keys ends the step with this exit code; any other code means it stopped for
  // another reason.
  EXPECT_EQ(RunToTermination([&] { AskCourierFirstScreen(applicant); }).exitCode,
            kOutOfKeysExitCode);
  // The title has 26 characters; the 27th column checks that a blank follows it.
  EXPECT_EQ(RowText(1, 1, 27), "Courier Application....... ");
  EXPECT_EQ(RowText(2, 1, 34), "No 416 Couriers will be accepted! ");
  EXPECT_EQ(RowText(20, 1, 47), "Boards with Access.  Please include Area Code. ");
  // The extra line about area code 416 puts the courier's page one row lower than the writer's, so
  // its fifth board line stands on the bottom row.
  EXPECT_EQ(RowText(25, 1, 20), "5. Dusk Harbour 807 ");
  EXPECT_EQ(AttributeAt(1, 2), kDarkGrey);
  EXPECT_EQ(AttributeAt(2, 2), kLightGrey);

  // Its Enter scrolls the whole page up by one row.
  testing::ResetPlatform();
  testing::SetQuestionnaireColours();
  // All the answers are typed again from the first, this time with the last Enter, because the
  // earlier run ended in the middle of the screen.
  TypeAnswers(testing::kPersonalAnswers);
  AskCourierFirstScreen(applicant);
  ExpectScreen(kCourierFirstScreenScrolled);
  // The cursor stays on the bottom row after the scroll; the page moved, not the cursor.
  EXPECT_EQ(CursorRow(), 25);

  TypeAnswers(testing::kCourierAnswers);
  AskCourierSecondScreen(applicant);
  ExpectScreen(kCourierSecondScreen);
  EXPECT_EQ(CurrentAttribute(), kWhite);
}

TEST_F(QuestionnaireScreensTest, AWrappingAnswerPushesTheLaterRowsDown) {
  // 45 characters of prompt and 126 of answer take three rows: everything after stands two
  // rows lower, the tag prompt on row 21 instead of 19.
  std::vector<std::string> answers = testing::kWriterAnswers;
  // As long as the 126-character answer the field test stores whole, so the wrap must not shorten
  // what is stored.
  answers[0] = std::string(126, 'g');
  TypeAnswers(answers);
  AskWriterSecondScreen(applicant);
  EXPECT_EQ(applicant.gradeLevel.View(), answers[0]);
  // 45 and 126 make 171 cells: two full rows of 80 and 11 on row 5. The twelfth column must be
  // blank.
  EXPECT_EQ(RowText(5, 1, 12), std::string(11, 'g') + " ");
  EXPECT_EQ(RowText(6, 1, 37), "How often will you produce a review: ");
  EXPECT_EQ(RowText(8, 1, 12), "What type of");
  EXPECT_EQ(RowText(14, 1, 22), "Why should we make you");
  EXPECT_EQ(RowText(21, 1, 35), "What two letters shall you be refer");
  EXPECT_EQ(AttributeAt(1, 21), kDarkGrey);
  // Row 19 would open in dark grey if the tag prompt were still drawn at a fixed row.
  EXPECT_EQ(AttributeAt(1, 19), kWhite) << "row 19 is one of the reasons now";
  EXPECT_EQ(RowText(19, 1, 14), "Ask my editor.");

  // On the writer's first screen a wrapped alias makes the last board line the bottom row,
  // and its Enter scrolls the page.
  testing::ResetPlatform();
  testing::SetQuestionnaireColours();
  answers = testing::kPersonalAnswers;
  // The prompt's 7 characters and these 90 make 97 cells, so the alias takes rows 3 and 4 and the
  // fifth board line moves from row 24 to row 25.
  answers[0] = std::string(90, 'n');
  TypeAnswers(answers);
  AskWriterFirstScreen(applicant);
  // Row 1 now shows the blank row that stood under the title.
  EXPECT_EQ(RowText(1), std::string(80, ' ')) << "the title scrolled off";
  EXPECT_EQ(RowText(2, 1, 8), "Alias: n");
  // The prompt was written on row 5, one lower than usual because of the alias, and the scroll
  // brought it back to row 4.
  EXPECT_EQ(RowText(4, 1, 11), "Real Name: ");
  EXPECT_EQ(RowText(19, 1, 19), "Boards with Access.");
  EXPECT_EQ(RowText(24, 1, 19), "5. Dusk Harbour 807");
}

TEST_F(QuestionnaireScreensTest, EachRoleFillsOnlyItsOwnFields) {
  TypeAnswers(testing::kPersonalAnswers);
  // Both screens' answers are queued at once, 17 personal and 13 for the role, since one call asks
  // all of them.
  TypeAnswers(testing::kWriterAnswers);
  AskWriterQuestions(applicant);
  EXPECT_EQ(applicant.tag.View(), "nj");
  EXPECT_EQ(applicant.soundCard.View(), "16-bit stereo");
  for (const Answer& line : applicant.calledAreaCodes) EXPECT_TRUE(line.Empty());
  EXPECT_TRUE(applicant.callFrequency.Empty());

  // A new record, because the first one already holds the writer's answers and could not show that
  // the courier leaves those fields empty.
  ApplicantRecord courier;
  // There is no reset before this run, so an answer left over from the writer's questions would
  // shift the courier's and show in the fields below.
  TypeAnswers(testing::kPersonalAnswers);
  TypeAnswers(testing::kCourierAnswers);
  AskCourierQuestions(courier);
  EXPECT_EQ(courier.tag.View(), "cx");
  EXPECT_EQ(courier.calledAreaCodes[4].View(), "807");
  for (const Answer* field : {&courier.gradeLevel, &courier.reviewFrequency, &courier.cpu,
                              &courier.ram, &courier.videoCard, &courier.soundCard})
    EXPECT_TRUE(field->Empty());
}

}  // namespace
}  // namespace zdn

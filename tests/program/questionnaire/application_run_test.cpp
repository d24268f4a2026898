// SPDX-License-Identifier: MIT
// The whole program, headless: the menu picks a role, both screens are answered, and the
// application file lands in the working folder.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "machine/dos/cp437.h"
#include "program/questionnaire/questionnaire_answers.h"
#include "program/questionnaire/questionnaire_fixture.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;
using testing::LoadSnapshot;
using testing::Snapshot;

// One answer of the key script: the text (UTF-8 in the script), then Enter.
std::string Answered(const std::string& cp437) {
  // An empty answer is Enter alone, with no quoted text before it. The answer \"nj\" becomes its
  // quoted text, a space, Enter and a line end.
  std::string script;
  if (!cp437.empty()) script += "\"" + Cp437ToUtf8(cp437) + "\" ";
  return script + "Enter\n";
}

// The answers, with a snapshot taken while the last Enter is still to come.
std::string AnsweredWithSnapshot(const std::vector<std::string>& answers, const char* snapshot) {
  // Needs at least one answer, because the last is taken with back(). Writing k + 1 on the left
  // avoids an unsigned size() - 1.
  std::string script;
  for (std::size_t k = 0; k + 1 < answers.size(); ++k) script += Answered(answers[k]);
  const std::string last = Answered(answers.back());
  // Searches from the end, because the answer's own text may contain the word Enter. For the
  // answer \"nj\" it finds position 5, and the snapshot goes in there, after the text has been
  // typed.
  const std::size_t enter = last.rfind("Enter");
  return script + last.substr(0, enter) + "snap:" + snapshot + " Enter\n";
}

struct PromptRow {
  int row;
  std::string prompt;
};

// Compares only as many columns as the expected prompt has, so a shortened prompt checks just the
// start of its row. A prompt may also include the typed answer, as the alias does.
void ExpectPrompts(const Snapshot& screen, const std::vector<PromptRow>& prompts) {
  for (const PromptRow& prompt : prompts) {
    EXPECT_EQ(screen.RowText(prompt.row, 1, static_cast<int>(prompt.prompt.size())), prompt.prompt)
        << "row " << prompt.row;
    // The first three characters of a prompt brighten from dark grey through light grey to white,
    // so each has its own attribute.
    EXPECT_EQ(screen.AttributeAt(1, prompt.row), 0x08) << "row " << prompt.row;
    EXPECT_EQ(screen.AttributeAt(2, prompt.row), 0x07) << "row " << prompt.row;
    EXPECT_EQ(screen.AttributeAt(3, prompt.row), 0x0F) << "row " << prompt.row;
  }
}

struct RunCase {
  const char* name;
  const char* menuKeys;  // the menu starts on the writer row
  const std::vector<std::string>* secondScreenAnswers;
  const char* golden;
  std::vector<PromptRow> firstScreen, secondScreen;
};

// The last entry of each first screen must be the boards heading, because the test counts down
// from it to the fifth board. The last answer of each second screen must be the two letters,
// because the file name is built from it.
const RunCase kRuns[] = {
    {"writer",
     "Enter",
     &testing::kWriterAnswers,
     "writer-from-line-18.txt",
     {{1, "Writer Application......."},
      {3, "Alias: Nightjar"},
      {4, "Real Name: "},
      {5, "Age : "},
      {6, "Area Code [416]"},
      {7, "Affiliations: "},
      {9, "City: "},
      {10, "Country: "},
      {12, "User References."},
      {19, "Boards with Access.  Please include Area Code."}},
     {{1, "Writer Application......."},
      {3, "What grade level english"},
      {4, "How often will you produce"},
      {6, "What type of CPU"},
      {7, "How much RAM"},
      {8, "What type of Videocard"},
      {9, "What type of Sound Card"},
      {10, "What type of Modem"},
      {12, "Why should we make you a ZaRDoNi writer?"},
      {19, "What two letters shall you be refered as (ie. DW,VC): nj"}}},
    {"courier",
     "Down Enter",
     &testing::kCourierAnswers,
     "courier-from-line-18.txt",
     {{1, "Courier Application......."},
      {2, "No 416 Couriers will be accepted!"},
      {4, "Alias: Nightjar"},
      {5, "Real Name: "},
      {6, "Age: "},
      {7, "Area Code [416]"},
      {8, "Afilliations: "},
      {10, "City: "},
      {11, "Country: "},
      {13, "User References."},
      {20, "Boards with Access.  Please include Area Code."}},
     {{1, "Courier Application......."},
      {3, "What type of modem do you have: "},
      {5, "What Area Codes do you call (5).."},
      {12, "How often will you call the WHQ: "},
      {14, "Why should you become a ZaRDoNi Courier (5 Lines):"},
      {21, "What two letters shall you be refered to as (ie. DW, VC): cx"}}},
};

TEST(ApplicationRunTest, EachRoleRunsFromTheMenuToItsFile) {
  for (const RunCase& role : kRuns) {
    SCOPED_TRACE(role.name);
    // The order of the keys is the order of the run: one Enter ahead of the menu, the menu choice,
    // the two screens and a closing Enter. Each screen's snapshot shows its last answer typed but
    // not yet entered.
    const std::string script = std::string("Enter\n") + role.menuKeys + "\n" +
                               AnsweredWithSnapshot(testing::kPersonalAnswers, "first") +
                               AnsweredWithSnapshot(*role.secondScreenAnswers, "second") +
                               "Enter\n";
    const auto run = testing::RunZdnapp({.keyScript = script});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;

    std::string tag = role.secondScreenAnswers->back();
    // The file name has the tag in upper case, so \"cx\" is looked for as CX-APP.ZDN. The cast to
    // unsigned char is needed because toupper is undefined for negative values, which code page
    // 437 bytes above 0x7F can be.
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> expected = testing::HeaderArtFromDrawing();
    for (std::string& line : testing::Cp437LinesOf(fs::path(GOLDEN_DIR) / role.golden))
      expected.push_back(std::move(line));
    std::string expectedBytes;
    for (const std::string& line : expected) expectedBytes += line + "\r\n";
    // The content is compared as whole bytes, so a wrong line end or an extra line at the end
    // fails too.
    EXPECT_EQ(testing::ReadFileBytes(run.workFolder / (tag + "-APP.ZDN")), expectedBytes);

    const auto first = LoadSnapshot(run.snapshotFolder, "first");
    const auto second = LoadSnapshot(run.snapshotFolder, "second");
    // Stops the test if either snapshot is absent, since both are dereferenced below.
    ASSERT_TRUE(first && second);
    ExpectPrompts(*first, role.firstScreen);
    // The fifth board is five rows under the heading: row 24 for the writer and row 25 for the
    // courier. The text is 19 characters long.
    EXPECT_EQ(first->RowText(role.firstScreen.back().row + 5, 1, 19), "5. Dusk Harbour 807");
    ExpectPrompts(*second, role.secondScreen);
    fs::remove_all(run.workFolder);
  }
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
// The menu in the real program, headless: the decoded page, the spinner in machine time, the
// three paths, and the closing page with the applicant's tag.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/dos/cp437.h"
#include "machine/hardware/machine.h"
#include "program/textscreens/crunched_screen.h"
#include "program/textscreens/text_screens.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;
using testing::LoadSnapshot;
using testing::RunOptions;
using testing::RunResult;
using testing::RunZdnapp;
using testing::Snapshot;

constexpr std::string_view kCreditAfterQuit = "Coded by:  Dusk Warden [ZaRDoNi/QX!]";
constexpr std::string_view kCreditAfterApplication = "Coded by:  Dusk Warden [ZaRDoNi/QX]";
constexpr int kQuestions = 30;  // both questionnaires; the tag is the last answer

RunResult RunScript(const std::string& script) {
  RunOptions options;
  options.keyScript = script;
  return RunZdnapp(options);
}

Snapshot Snap(const RunResult& run, const std::string& name) {
  auto snapshot = LoadSnapshot(run.snapshotFolder, name);
  if (!snapshot) ADD_FAILURE() << "no snapshot " << name;
  return snapshot.value_or(Snapshot{});
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(MenuPath, ShowsTheDecodedMenuWithTheSpinnerTurningEvery300Ms) {
  const RunResult run =
      RunScript("Enter snap:m0 wait:300 snap:m1 wait:300 snap:m2 wait:300 snap:m3 Down Down Enter");
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  const Snapshot m0 = Snap(run, "m0");
  TextPage menu;
  BlankPage(menu, kStandardAttribute);
  DecodeCrunchedScreen(MenuScreen, menu, static_cast<std::uint16_t>(MenuScreen.size()));
  EXPECT_EQ(m0.textPage, std::vector<std::uint8_t>(menu.begin(), menu.end()))
      << "the menu before its first glyph";
  EXPECT_EQ(m0.cursorColumn, 30);
  EXPECT_EQ(m0.cursorRow, 20);
  EXPECT_EQ(m0.attribute, 0x0Fu);
  const std::uint8_t glyphs[] = {'-', '\\', 0xB3};
  for (int i = 1; i <= 3; ++i) {
    const Snapshot later = Snap(run, "m" + std::to_string(i));
    EXPECT_EQ(later.timeNs - m0.timeNs, 300'000'000LL * i);
    EXPECT_EQ(later.CharAt(30, 20), glyphs[i - 1]);
    EXPECT_EQ(later.AttributeAt(30, 20), 0x0F);
  }
  EXPECT_EQ(Trimmed(Snap(run, "exit").RowText(1)), kCreditAfterQuit);
}

TEST(MenuPath, AnArrowAtTheTitleLeavesACodeTheMenuIgnores) {
  // Were the left-over 80 taken for Down, the two Downs would end on the writer row and the
  // questionnaire would run out of keys.
  const RunResult run = RunScript("Down Down Down Enter");
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(Trimmed(Snap(run, "exit").RowText(1)), kCreditAfterQuit);
}

struct ClosingCase {
  std::string name;
  std::string menuKeys;
  std::string answer;  // typed for every question, so the tag gets it too
  std::uint8_t tagCells[2];
  std::string fileName;  // the name the page shows, as the host spells it
  int fileLines;
};

void PrintTo(const ClosingCase& c, std::ostream* os) {
  *os << c.name;
}

class ClosingPage : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingPage, ShowsTheTagOverThePlaceholder) {
  const ClosingCase& c = GetParam();
  std::string script = "Enter " + c.menuKeys + "\n";
  for (int i = 0; i < kQuestions; ++i)
    script += c.answer.empty() ? "Enter\n" : "\"" + c.answer + "\" Enter\n";
  script += "snap:closing Enter\n";
  const RunResult run = RunScript(script);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;

  const Snapshot closing = Snap(run, "closing");
  std::vector<std::uint8_t> expected(ClosingScreen.begin(), ClosingScreen.end());
  const std::size_t tagAt = CellOffset(29, 6);
  for (std::size_t i = 0; i < 2; ++i) {
    expected[tagAt + 2 * i] = c.tagCells[i];
    expected[tagAt + 2 * i + 1] = 0x0F;
  }
  EXPECT_EQ(closing.textPage, expected);
  EXPECT_FALSE(closing.cursorVisible);
  EXPECT_EQ(Trimmed(Snap(run, "exit").RowText(1)), kCreditAfterApplication);

  // The page names the file that is there: its tag cells, without the placeholder's
  // underscores, then the rest of the name as the page spells it.
  std::string shown;
  for (std::uint8_t cell : c.tagCells)
    if (cell != '_') shown += static_cast<char>(cell);
  shown += closing.RowText(7, 32, 39);
  EXPECT_EQ(Cp437ToUtf8(shown), c.fileName);
  EXPECT_TRUE(fs::is_regular_file(run.workFolder / c.fileName)) << c.fileName;
  const std::string file = testing::ReadFileBytes(run.workFolder / c.fileName);
  int lines = 0;
  for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, c.fileLines) << c.fileName;
}

INSTANTIATE_TEST_SUITE_P(
    Tags, ClosingPage,
    ::testing::Values(
        ClosingCase{"EmptyTagLeavesBothUnderscores", "Enter", "", {'_', '_'}, "-APP.ZDN", 62},
        ClosingCase{"OneLetterCoversTheFirstUnderscore", "Enter", "q", {'Q', '_'}, "Q-APP.ZDN", 62},
        ClosingCase{"TwoLettersAreUpperCased", "Down Enter", "dw", {'D', 'W'}, "DW-APP.ZDN", 65},
        ClosingCase{"OnlyLettersAToZChange",
                    "Up Up Enter",
                    "é7",
                    {0x82, '7'},
                    "é7-APP.ZDN",  // the host's name for it
                    65}),
    [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
// The manual page and --help say the same, so that neither drifts from the other.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/usage_text.h"
#include "machine/dos/exit_status.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

// "\-\-display" and "\fIWHERE\fR" read as "--display" and "WHERE".
std::string PlainText(std::string text) {
  // A backslash and the character after it are read as a pair: \e gives a backslash, \f and its
  // one-letter font name give nothing, and any other pair gives its second character. A backslash
  // at the very end stands for itself.
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'f' && i + 2 < text.size()) {
        // Steps to the font letter, and the loop's own ++i then passes it: in "\fIWHERE" i goes
        // from 0 to 2, and W at 3 is read next.
        i += 2;
        continue;
      }
      plain += next == 'e' ? '\\' : next;
      ++i;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

// Reading by words turns every run of blanks and line ends into one space, so texts wrapped at
// different places compare equal.
std::string Squeeze(const std::string& text) {
  std::string out;
  std::istringstream words(text);
  for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The option lines of --help: "  --keys=FILE       type the keys ..." by option.
std::map<std::string, std::string> HelpOptions() {
  std::map<std::string, std::string> options;
  std::istringstream lines(UsageText());
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  --")) continue;
    // The search starts behind the indentation. For "  --keys=FILE       type" the gap is at 13,
    // and substr(2, 11) is the option. Each option needs two blanks and its description on the
    // same line, since substr throws when gap is npos.
    const auto gap = line.find("  ", 2);
    options[line.substr(2, gap - 2)] = Squeeze(line.substr(gap));
  }
  return options;
}

// The OPTIONS section of the manual page, the same way.
std::map<std::string, std::string> ManualOptions(const std::string& page) {
  std::map<std::string, std::string> options;
  std::istringstream lines(page);
  bool inOptions = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
    // An entry is exactly three lines here: .TP, the option, and its whole description on one
    // line.
    if (!inOptions || line != ".TP") continue;
    std::string head, body;
    std::getline(lines, head);
    std::getline(lines, body);
    head = head.substr(head.find(' ') + 1);  // after ".B" or ".BR"
    std::string name;
    // .BR sets its arguments without the blanks between them, so they are dropped from the name as
    // well.
    for (char c : PlainText(head))
      if (c != ' ') name += c;
    options[name] = Squeeze(PlainText(body));
  }
  return options;
}

TEST(ManualPageTest, ListsTheOptionsOfHelpWithTheSameWords) {
  const std::string page = testing::ReadFileBytes(MANUAL_PAGE);
  ASSERT_FALSE(page.empty());
  const auto help = HelpOptions();
  // Keeps the comparison below from passing on two empty maps; adding or removing an option means
  // changing this number.
  EXPECT_EQ(help.size(), 18u);
  EXPECT_EQ(ManualOptions(page), help);
}

TEST(ManualPageTest, SaysWhatHelpSaysOfTheProgramAndItsExitStatus) {
  const std::string page = Squeeze(PlainText(testing::ReadFileBytes(MANUAL_PAGE)));
  const std::string usage = UsageText();
  // The summary runs from the second line of the usage to its first empty line.
  const auto summaryStart = usage.find('\n') + 1;
  const std::string summary =
      Squeeze(usage.substr(summaryStart, usage.find("\n\n") - summaryStart));
  // 13 is the length of "Exit status: ". Everything after it is taken, so this has to stay the
  // last part of the usage.
  const std::string exitStatus = Squeeze(usage.substr(usage.find("Exit status: ") + 13));
  EXPECT_NE(page.find(summary), std::string::npos) << summary;
  EXPECT_NE(page.find(exitStatus), std::string::npos) << exitStatus;
  EXPECT_NE(page.find(Squeeze(VersionText())), std::string::npos);
}

// The first column of the README's table of exit statuses.
std::vector<std::string> ReadmeExitStatuses() {
  std::istringstream lines(testing::ReadFileBytes(ZDN_SOURCE_DIR "/README.md"));
  std::vector<std::string> statuses;
  bool inTable = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("| Exit status |")) inTable = true;
    if (!inTable) continue;
    if (!line.starts_with("|")) break;
    // The cell between the first two bars: in "| 2 | text" the second bar is at 4, substr(1, 3) is
    // " 2 ", and Squeeze leaves "2".
    const std::string status = Squeeze(line.substr(1, line.find('|', 1) - 1));
    if (status != "Exit status" && !status.starts_with("---")) statuses.push_back(status);
  }
  return statuses;
}

TEST(ExitStatusTest, TheReadmeListsEveryStatusOfTheTableInItsOrder) {
  std::vector<std::string> expected;
  for (const ExitStatus& status : kExitStatuses) expected.push_back(std::to_string(status.code));
  // These two rows of the README stand for no single code, so they are added after those of the
  // table.
  expected.insert(expected.end(), {"128+N", "otherwise"});
  EXPECT_EQ(ReadmeExitStatuses(), expected);
}

TEST(HelpTest, FitsAnEightyColumnTerminal) {
  std::istringstream lines(UsageText());
  // size counts bytes, so a character outside ASCII would count more than once.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

}  // namespace
}  // namespace zdn

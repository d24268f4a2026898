// SPDX-License-Identifier: MIT
#include "program/questionnaire/questionnaire_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "machine/dos/console.h"
#include "machine/dos/cp437.h"
#include "support/run_zdnapp.h"

namespace zdn::testing {

// Feeds typed answers to the questionnaire tests, reads expected text from files and gives file
// tests a folder of their own. Both overloads put an Enter after each answer, so an empty string
// stands for a question answered with Enter alone. FolderTest makes its folder the current
// directory during SetUp and goes back in TearDown.
void TypeAnswers(std::initializer_list<std::string_view> answers) {
  for (std::string_view answer : answers) {
    Type(answer);
    Press(kEnter);
  }
}

void TypeAnswers(const std::vector<std::string>& answers) {
  for (const std::string& answer : answers) {
    Type(answer);
    Press(kEnter);
  }
}

void SetQuestionnaireColours() {
  SetForeground(15);
  SetBackground(0);
}

// "a\r\n\r\n" gives "a" and an empty line, and empty input gives no lines. A last line without its
// CR LF fails the test but is still returned, so later comparisons can show it.
std::vector<std::string> SplitCrLf(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) {
      ADD_FAILURE() << "the last line has no CR LF: " << bytes;
      lines.emplace_back(bytes);
      break;
    }
    lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  return lines;
}

std::vector<std::string> Cp437LinesOf(const std::filesystem::path& utf8File) {
  std::ifstream in(utf8File, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << utf8File;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(Utf8ToCp437(line, '\0'));
  return lines;
}

std::vector<std::string> HeaderArtFromDrawing() {
  return Cp437LinesOf(std::filesystem::path(ZDN_SOURCE_DIR) / "assets" / "header_art.txt");
}

std::vector<std::string> FolderListing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // The directory iterator promises no order, so the names are sorted to make comparisons stable.
  std::sort(names.begin(), names.end());
  return names;
}

void FolderTest::SetUp() {
  PlatformTest::SetUp();
  // Has to be read before the change below, or TearDown could not go back.
  previous_ = std::filesystem::current_path();
  folder_ = testing::FreshFolder();
  std::filesystem::current_path(folder_);
}

void FolderTest::TearDown() {
  // Leaves the folder before it is deleted.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  // Gives the owner full rights again, so a folder a test made read-only can be emptied. Errors
  // are ignored here and in the removal.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace zdn::testing

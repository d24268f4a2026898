// SPDX-License-Identifier: MIT
// What the questionnaire tests share: typing whole answers, a fresh working folder for the
// file, and the expected bytes of the header art read from its drawing.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/platform_fixture.h"

namespace zdn::testing {

// Types each answer followed by Enter.
void TypeAnswers(std::initializer_list<std::string_view> answers);
void TypeAnswers(const std::vector<std::string>& answers);

// The colours the driver leaves for the questionnaires: white on black.
void SetQuestionnaireColours();

// A file's bytes split at CR LF; every line must end in one.
std::vector<std::string> SplitCrLf(std::string_view bytes);

// The header art's lines as code page 437, converted here from assets/header_art.txt.
std::vector<std::string> HeaderArtFromDrawing();

// A UTF-8 text file's lines (LF ends) as code page 437.
std::vector<std::string> Cp437LinesOf(const std::filesystem::path& utf8File);

// Names in a folder, sorted.
std::vector<std::string> FolderListing(const std::filesystem::path& folder);

// A machine test whose current directory is a fresh, empty folder.
class FolderTest : public PlatformTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path folder_;

 private:
  std::filesystem::path previous_;
};

}  // namespace zdn::testing

// SPDX-License-Identifier: MIT
// The application file: its bytes for both roles, its sizes, and its name.
#include "program/questionnaire/application_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/dos/cp437.h"
#include "program/questionnaire/courier_application.h"
#include "program/questionnaire/header_art.h"
#include "program/questionnaire/questionnaire_answers.h"
#include "program/questionnaire/questionnaire_fixture.h"
#include "program/questionnaire/writer_application.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::SplitCrLf;
using testing::TypeAnswers;

// Both roles go through the same checks with these values. The line count covers the whole file
// with its header art, while the byte count covers only what follows the art when every answer is
// empty.
struct RoleCase {
  const char* name;
  void (*run)(ApplicantRecord&);
  const std::vector<std::string>* secondScreenAnswers;
  const char* golden;
  std::size_t lines;
  std::size_t emptyBytesFromLine18;
};

const RoleCase kRoles[] = {
    {"writer", RunWriterApplication, &testing::kWriterAnswers, "writer-from-line-18.txt", 62, 792},
    {"courier", RunCourierApplication, &testing::kCourierAnswers, "courier-from-line-18.txt", 65,
     649},
};

// Adds 2 to each line for its CR LF, so an empty line of the art still counts 2 bytes.
std::size_t HeaderArtBytes() {
  std::size_t bytes = 0;
  for (std::string_view line : HeaderArt()) bytes += line.size() + 2;
  return bytes;
}

// The tests reach the same files through folder_ and through bare names, so they rely on folder_
// being the current folder.
class ApplicationFileTest : public testing::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    testing::SetQuestionnaireColours();
  }
};

TEST_F(ApplicationFileTest, EachRoleWritesExactlyItsLines) {
  for (const RoleCase& role : kRoles) {
    SCOPED_TRACE(role.name);
    // SetUp runs once for the test, not once per role, so the platform and then the colours are
    // set again here. The keys are typed before the run that reads them.
    testing::ResetPlatform();
    testing::SetQuestionnaireColours();
    TypeAnswers(testing::kPersonalAnswers);
    TypeAnswers(*role.secondScreenAnswers);
    ApplicantRecord applicant;
    role.run(applicant);

    const std::string name = ApplicationFileName(applicant.tag);
    const std::string bytes = ReadFileBytes(folder_ / name);
    std::vector<std::string> expected = testing::HeaderArtFromDrawing();
    for (std::string& line : testing::Cp437LinesOf(fs::path(GOLDEN_DIR) / role.golden))
      expected.push_back(std::move(line));
    // Checks the expected text itself first, so a golden file with a missing line isn't mistaken
    // for a fault in the program.
    ASSERT_EQ(expected.size(), role.lines);

    const std::vector<std::string> lines = SplitCrLf(bytes);
    ASSERT_EQ(lines.size(), role.lines);
    // Converted to UTF-8 so that a failure names the line and prints legibly. The byte comparison
    // below also covers the line ends, which the split has taken away.
    for (std::size_t k = 0; k < lines.size(); ++k)
      EXPECT_EQ(Cp437ToUtf8(lines[k]), Cp437ToUtf8(expected[k])) << "line " << k + 1;
    std::string expectedBytes;
    for (const std::string& line : expected) expectedBytes += line + "\r\n";
    EXPECT_EQ(bytes, expectedBytes);
  }
}

TEST_F(ApplicationFileTest, EmptyAnswersStillWriteTheWholeFile) {
  for (const RoleCase& role : kRoles) {
    SCOPED_TRACE(role.name);
    testing::ResetPlatform();
    testing::SetQuestionnaireColours();
    // Each Enter is an empty answer. There must be enough of them for the prompts of both screens.
    for (int answer = 0; answer < 30; ++answer) testing::Press(testing::kEnter);
    ApplicantRecord applicant;
    role.run(applicant);

    EXPECT_EQ(testing::FolderListing(folder_), std::vector<std::string>{"-APP.ZDN"});
    const std::string bytes = ReadFileBytes("-APP.ZDN");
    EXPECT_EQ(bytes.size(), HeaderArtBytes() + role.emptyBytesFromLine18);
    EXPECT_EQ(bytes.substr(0, 2), "\r\n") << "the header art starts with an empty line";
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "\xC4\r\n") << "the upload line is last";
    const std::vector<std::string> lines = SplitCrLf(bytes);
    ASSERT_EQ(lines.size(), role.lines);
    EXPECT_EQ(lines[20], "Alias: ");
    EXPECT_EQ(lines[23], "Area Code []");
    EXPECT_EQ(lines[30], "1. ");
    // The box is found from the end because the roles differ in length: its top is at index 53 for
    // the writer and 56 for the courier. Five reasons and the bottom edge follow, then two more
    // lines.
    const std::size_t boxTop = role.lines - 9;  // 0-based
    // Two corners and 78 line characters make 80 columns.
    EXPECT_EQ(lines[boxTop], "\xDA" + std::string(78, '\xC4') + "\xBF");
    for (std::size_t k = 1; k <= 5; ++k) EXPECT_EQ(lines[boxTop + k], "") << "reason " << k;
    EXPECT_EQ(lines[boxTop + 6], "\xC0" + std::string(78, '\xC4') + "\xD9");
    // Both roles write this same name, so the file must go before the next role runs.
    fs::remove("-APP.ZDN");
  }
}

TEST_F(ApplicationFileTest, AnswersAddTheirLengthAndNothingElse) {
  ApplicantRecord applicant;
  applicant.tag.Assign("lg");
  applicant.cpu.Assign(std::string(126, 'c'));
  applicant.reasons[2].Assign(std::string(126, 'r'));
  WriteApplicationFile(ApplicantRole::Writer, applicant);
  const std::string bytes = ReadFileBytes("LG-APP.ZDN");
  // Only the two long answers add to the size of an empty writer file: 792 + 252 = 1044 bytes
  // after the art.
  EXPECT_EQ(bytes.size(), HeaderArtBytes() + 792 + 2 * 126);
  const std::vector<std::string> lines = SplitCrLf(bytes);
  ASSERT_EQ(lines.size(), 62u);
  EXPECT_EQ(lines[46],
            "What type of CPU do you have (486-50, 386-33...): " + std::string(126, 'c'));
  // The box top is at index 53, so reasons[2] stands at 53 + 1 + 2 = 56.
  EXPECT_EQ(lines[56], std::string(126, 'r')) << "reasons stand unframed, not padded";
}

TEST_F(ApplicationFileTest, ASecondFileOfTheSameNameReplacesTheFirst) {
  ApplicantRecord applicant;
  applicant.tag.Assign("DW");
  applicant.alias.Assign("first");
  WriteApplicationFile(ApplicantRole::Writer, applicant);
  // A link at the target is replaced, never followed.
  fs::remove("DW-APP.ZDN");
  { std::ofstream("victim.txt") << "keep me"; }
  // Creating a link fails if the name exists, which is why the first file is removed above.
  fs::create_symlink("victim.txt", "DW-APP.ZDN");
  applicant.alias.Assign("second");
  WriteApplicationFile(ApplicantRole::Courier, applicant);
  // The second write met the link; this one meets the regular file that the second write left.
  applicant.alias.Assign("third");
  WriteApplicationFile(ApplicantRole::Courier, applicant);

  EXPECT_EQ(testing::FolderListing(folder_),
            (std::vector<std::string>{"DW-APP.ZDN", "victim.txt"}));
  EXPECT_FALSE(fs::is_symlink("DW-APP.ZDN"));
  EXPECT_EQ(ReadFileBytes("victim.txt"), "keep me");
  const std::vector<std::string> lines = SplitCrLf(ReadFileBytes("DW-APP.ZDN"));
  // The 65 lines are a courier file's, so nothing of the first writer file, with its 62, remains.
  ASSERT_EQ(lines.size(), 65u);
  EXPECT_EQ(lines[20], "Alias: third");
}

struct NameCase {
  std::string tag;  // code page 437, as typed
  std::string name;
};

// Characters that can't stand in a DOS name turn into one underscore each, control characters
// included: two bytes give two underscores. Dots stay, since the ending makes \"..\" part of an
// ordinary name. Bytes above 0x7F become UTF-8, and \"\\x82\" keeps its lower case although \"dw\"
// doesn't.
TEST(ApplicationFileNameTest, TheTagNamesAFileInTheCurrentFolderOnly) {
  const NameCase cases[] = {
      {"", "-APP.ZDN"},
      {"D", "D-APP.ZDN"},
      {"DW", "DW-APP.ZDN"},
      {"dw", "DW-APP.ZDN"},  // upper-cased as DOS stores names
      {"dW", "DW-APP.ZDN"},
      {" 7", " 7-APP.ZDN"},
      {"..", "..-APP.ZDN"},
      {"/", "_-APP.ZDN"},
      {"\\", "_-APP.ZDN"},
      {":", "_-APP.ZDN"},
      {"*", "_-APP.ZDN"},
      {"?", "_-APP.ZDN"},
      {"\"", "_-APP.ZDN"},
      {"<", "_-APP.ZDN"},
      {">", "_-APP.ZDN"},
      {"|", "_-APP.ZDN"},
      {"\x01\x1F", "__-APP.ZDN"},
      {"\x7F", "_-APP.ZDN"},
      {"a/", "A_-APP.ZDN"},
      {"\x82", "\xC3\xA9-APP.ZDN"},              // é
      {"\xE1\x9A", "\xC3\x9F\xC3\x9C-APP.ZDN"},  // ßÜ
      {"\xDB", "\xE2\x96\x88-APP.ZDN"},          // █
  };
  for (const NameCase& name : cases) {
    EXPECT_EQ(ApplicationFileName(Tag(name.tag)), name.name) << "tag \"" << name.tag << "\"";
  }
}

// The folder \"a\" gives a name with its slash kept a place to land, so the test can see that
// nothing went there.
TEST_F(ApplicationFileTest, ATagWithASlashStaysInTheCurrentFolder) {
  fs::create_directory("a");
  ApplicantRecord applicant;
  applicant.tag.Assign("a/");
  WriteApplicationFile(ApplicantRole::Writer, applicant);
  applicant.tag.Assign("\x82");
  WriteApplicationFile(ApplicantRole::Writer, applicant);
  EXPECT_TRUE(fs::is_empty("a"));
  // The expected names are in byte order: \"A\" is 0x41, \"a\" is 0x61 and the UTF-8 name starts
  // with 0xC3.
  EXPECT_EQ(testing::FolderListing(folder_),
            (std::vector<std::string>{"A_-APP.ZDN", "a", "\xC3\xA9-APP.ZDN"}));
}

}  // namespace
}  // namespace zdn

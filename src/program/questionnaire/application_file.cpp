// SPDX-License-Identifier: MIT
#include "program/questionnaire/application_file.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "machine/dos/cp437.h"
#include "machine/dos/exit_chain.h"
#include "machine/dos/text_file.h"
#include "program/questionnaire/application_address.h"
#include "program/questionnaire/header_art.h"

namespace zdn {
namespace {

// Builds an applicant's file from constant tables whose rows pair a label with a function that
// picks the answer out of the record. The box borders and the recipients' line are put together at
// compile time, so the tables can view them as ready text. WriteApplicationFile derives the name
// from the tag, then sends the header art, title, shared rows and role's rows through
// WriteChecked, which checks for an I/O error after each line. The record must be filled, tag
// included, before that call.
constexpr std::string_view kRefusedInNames = "/\\:*?\"<>|";

// Which answer a line of the file shows.
using AnswerOf = const Answer& (*)(const ApplicantRecord&);

// Taking the member as a template argument gives each field its own plain function, whose address
// fits AnswerOf and can stand in a constexpr table.
template <Answer ApplicantRecord::*field>
const Answer& Field(const ApplicantRecord& applicant) {
  return applicant.*field;
}

// Line k (1 to 5) of a five-line field.
template <FiveLines ApplicantRecord::*field, std::size_t k>
const Answer& LineOf(const ApplicantRecord& applicant) {
  // The index is not range-checked here, so k has to stay within 1 to 5; k = 5 reads element 4.
  return (applicant.*field)[k - 1];
}

// One line of the file: a fixed text, or a label with the answer right after it (and, for
// the area code, the closing bracket after that).
struct FileLine {
  std::string_view label;
  // Null marks a fixed text. An answer that is merely empty still has its function here, so its
  // label is written and the line count stays the same.
  AnswerOf answer = nullptr;
  std::string_view after = {};
};

// 80 characters: a corner, 78 horizontal bars, a corner.
struct BoxLine {
  std::array<char, 80> chars{};
  constexpr BoxLine(char left, char right) {
    chars.fill('\xC4');
    chars.front() = left;
    chars.back() = right;
  }
  constexpr std::string_view View() const { return {chars.data(), chars.size()}; }
};
// FileLine stores a view and no characters, so the boxes are named constants; a view of a
// temporary box would dangle.
constexpr BoxLine kBoxTop('\xDA', '\xBF');
constexpr BoxLine kBoxBottom('\xC0', '\xD9');

// "─═  Upload to A, B, C or D ═─", naming the recipients in their order, in parts.
template <typename Append>
constexpr void UploadLineParts(Append append) {
  append("\xC4\xCD  Upload to ");
  for (std::size_t i = 0; i < kRecipients.size(); ++i) {
    // With four recipients, i = 1 and 2 put a comma in front, and i = 3, the last, puts " or ".
    if (i > 0) append(i + 1 == kRecipients.size() ? " or " : ", ");
    append(kRecipients[i].handle);
  }
  append(" \xCD\xC4");
}

// First pass over the parts: the opening, handles, separators and ending add up to 14 + 50 + 8 + 3
// = 75. UploadLine needs this as a constant to size its array.
constexpr std::size_t UploadLineSize() {
  std::size_t size = 0;
  UploadLineParts([&size](std::string_view part) { size += part.size(); });
  return size;
}

struct UploadLine {
  std::array<char, UploadLineSize()> chars{};
  constexpr UploadLine() {
    std::size_t at = 0;
    // The second pass runs over the same parts, so it copies exactly as many characters as were
    // counted.
    UploadLineParts([&](std::string_view part) {
      for (char c : part) chars[at++] = c;
    });
  }
  constexpr std::string_view View() const { return {chars.data(), chars.size()}; }
};
constexpr UploadLine kUploadLineText;
constexpr std::string_view kUploadLine = kUploadLineText.View();
// A longer or shorter handle changes this length and stops the build until the number is brought
// into line.
static_assert(kUploadLine.size() == 75);

using R = ApplicantRecord;

// Lines 20 to 43, the same for both roles.
constexpr std::array<FileLine, 24> kPersonalLines = {{
    {""},
    {"Alias: ", Field<&R::alias>},
    {"Real Name: ", Field<&R::realName>},
    {"Age: ", Field<&R::age>},
    {"Area Code [", Field<&R::areaCode>, "]"},
    {"Affiliations: ", Field<&R::affiliations>},
    {""},
    {"City: ", Field<&R::city>},
    {"Country: ", Field<&R::country>},
    {""},
    {"User References:"},
    {"1. ", LineOf<&R::references, 1>},
    {"2. ", LineOf<&R::references, 2>},
    {"3. ", LineOf<&R::references, 3>},
    {"4. ", LineOf<&R::references, 4>},
    {"5. ", LineOf<&R::references, 5>},
    {""},
    {"Boards with Access"},
    {"1. ", LineOf<&R::boards, 1>},
    {"2. ", LineOf<&R::boards, 2>},
    {"3. ", LineOf<&R::boards, 3>},
    {"4. ", LineOf<&R::boards, 4>},
    {"5. ", LineOf<&R::boards, 5>},
    {""},
}};

// The writer's lines 44 to 62.
constexpr std::array<FileLine, 19> kWriterLines = {{
    {"What grade level english have you completed: ", Field<&R::gradeLevel>},
    {"How often will you produce a review: ", Field<&R::reviewFrequency>},
    {""},
    {"What type of CPU do you have (486-50, 386-33...): ", Field<&R::cpu>},
    {"How much RAM do you have: ", Field<&R::ram>},
    {"What type of Videocard do you have: ", Field<&R::videoCard>},
    {"What type of Sound Card do you have: ", Field<&R::soundCard>},
    {"What type of Modem do you have: ", Field<&R::modem>},
    {""},
    {"Why should we make you a ZaRDoNi writer?  (5 lines)..."},
    {kBoxTop.View()},
    {"", LineOf<&R::reasons, 1>},
    {"", LineOf<&R::reasons, 2>},
    {"", LineOf<&R::reasons, 3>},
    {"", LineOf<&R::reasons, 4>},
    {"", LineOf<&R::reasons, 5>},
    {kBoxBottom.View()},
    {""},
    {kUploadLine},
}};

// The courier's lines 44 to 65.
constexpr std::array<FileLine, 22> kCourierLines = {{
    {"What type of modem do you have: ", Field<&R::modem>},
    {""},
    {"What Area Codes do you call (5).."},
    {""},
    {"1. ", LineOf<&R::calledAreaCodes, 1>},
    {"2. ", LineOf<&R::calledAreaCodes, 2>},
    {"3. ", LineOf<&R::calledAreaCodes, 3>},
    {"4. ", LineOf<&R::calledAreaCodes, 4>},
    {"5. ", LineOf<&R::calledAreaCodes, 5>},
    {""},
    {"How often will you call the WHQ: ", Field<&R::callFrequency>},
    {""},
    {"Why should you become a ZaRDoNi courier?  (5 lines)..."},
    {kBoxTop.View()},
    {"", LineOf<&R::reasons, 1>},
    {"", LineOf<&R::reasons, 2>},
    {"", LineOf<&R::reasons, 3>},
    {"", LineOf<&R::reasons, 4>},
    {"", LineOf<&R::reasons, 5>},
    {kBoxBottom.View()},
    {""},
    {kUploadLine},
}};

// Lines 18 and 19: a blank line, then the title, with four full stops where the screens have
// seven.
struct FileVariant {
  std::string_view title;
  std::span<const FileLine> roleLines;
};
constexpr FileVariant kWriterFile{"Writer Application....", kWriterLines};
constexpr FileVariant kCourierFile{"Courier Application....", kCourierLines};

void WriteChecked(TextFile& file, std::string_view text) {
  WriteLine(file, text);
  IoCheck();
}

void WriteFileLines(TextFile& file, std::span<const FileLine> lines,
                    const ApplicantRecord& applicant) {
  for (const FileLine& line : lines) {
    if (line.answer == nullptr) {
      WriteChecked(file, line.label);
      continue;
    }
    // A labelled answer is one counted string, as every text of the program; with answers of
    // at most one input line it is never cut.
    std::string text(line.label);
    text += line.answer(applicant).View();
    text += line.after;
    // An area code of 412 arrives here as "Area Code [412]", and an empty one as "Area Code []".
    WriteChecked(file, CountedString<255>(text).View());
  }
}

}  // namespace

// Works byte by byte, then adds the ending: "d/" gives "D_-APP.ZDN", and an empty tag gives just
// "-APP.ZDN".
std::string ApplicationFileName(const Tag& tag) {
  std::string name;
  for (char c : tag.View()) {
    // Where plain char is signed, a code above 127 would be negative and pass for a control code
    // below 0x20; the unsigned copy lets it reach the UTF-8 branch.
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F || kRefusedInNames.find(c) != std::string_view::npos)
      name += '_';
    else if (c >= 'a' && c <= 'z')
      name += static_cast<char>(c - 'a' + 'A');
    else if (byte < 0x80)
      name += c;
    else
      AppendUtf8(name, Cp437ToUnicode(byte));
  }
  name += kApplicationNameEnding;
  return name;
}

void RemoveStaleApplicationFileTemporaries() {
  RemoveStaleTemporaries(kApplicationNameEnding);
}

// The parts add up to 17 + 1 + 1 + 24 + 19 = 62 lines for the writer and 65 for the courier, whose
// own table has 22 rows.
void WriteApplicationFile(ApplicantRole role, const ApplicantRecord& applicant) {
  const FileVariant& variant = role == ApplicantRole::Writer ? kWriterFile : kCourierFile;
  TextFile file;
  CreateTextFile(file, ApplicationFileName(applicant.tag));
  IoCheck();
  for (std::string_view line : HeaderArt()) WriteChecked(file, line);
  WriteChecked(file, "");
  WriteChecked(file, variant.title);
  WriteFileLines(file, kPersonalLines, applicant);
  WriteFileLines(file, variant.roleLines, applicant);
  CloseTextFile(file);
  IoCheck();
}

}  // namespace zdn

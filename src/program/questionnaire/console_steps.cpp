// SPDX-License-Identifier: MIT
#include "program/questionnaire/console_steps.h"

#include <array>

#include "machine/dos/console.h"
#include "machine/dos/exit_chain.h"

namespace zdn {
namespace {

constexpr int kFirstShade = 8, kSecondShade = 7, kPromptColour = 15;

// Where the area code's closing bracket stands, and where its input starts: three columns
// for the three digits, right after "Area Code [".
constexpr int kAreaCodeBracketColumn = 15, kAreaCodeInputColumn = 12;

constexpr std::array<std::string_view, 5> kLineLabels = {"1. ", "2. ", "3. ", "4. ", "5. "};

template <std::size_t Capacity>
void ReadAnswer(CountedString<Capacity>& answer) {
  answer.Assign(ReadLine(Capacity));
  IoCheck();
}

}  // namespace

void ShadedPrompt(std::string_view text) {
  const CountedString<255> prompt(text);
  const std::string_view characters = prompt.View();
  // One write per character, so the ramp shows as it is drawn.
  for (std::size_t at = 0; at < characters.size(); ++at) {
    if (at == 0) SetForeground(kFirstShade);
    if (at == 1) SetForeground(kSecondShade);
    if (at == 2) SetForeground(kPromptColour);
    WriteText(characters.substr(at, 1));
    IoCheck();
  }
  SetForeground(kPromptColour);
}

void WriteLineEnd() {
  WriteLine();
  IoCheck();
}

template <std::size_t Capacity>
void AskAnswer(std::string_view prompt, CountedString<Capacity>& answer) {
  ShadedPrompt(prompt);
  ReadAnswer(answer);
}

template void AskAnswer(std::string_view, Answer&);
template void AskAnswer(std::string_view, Tag&);

void AskAreaCode(Answer& answer) {
  ShadedPrompt("Area Code [");
  MoveCursor(kAreaCodeBracketColumn, CursorRow());
  WriteText("]");
  IoCheck();
  MoveCursor(kAreaCodeInputColumn, CursorRow());
  ReadAnswer(answer);
}

void AskNumberedLines(std::string_view heading, FiveLines& lines) {
  ShadedPrompt(heading);
  WriteLineEnd();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    WriteText(kLineLabels[k]);
    IoCheck();
    ReadAnswer(lines[k]);
  }
}

void AskFreeLines(std::string_view heading, FiveLines& lines) {
  ShadedPrompt(heading);
  WriteLineEnd();
  for (Answer& line : lines) ReadAnswer(line);
}

}  // namespace zdn

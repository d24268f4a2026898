// SPDX-License-Identifier: MIT
#include "program/questionnaire/first_screen.h"

#include <array>

#include "machine/dos/console.h"
#include "program/questionnaire/console_steps.h"

namespace zdn {
namespace {

using R = ApplicantRecord;

// One step of the first screen, with the writer's and the courier's text; a step whose text
// is empty for a role is left out of that role's screen.
struct FirstScreenStep {
  enum class Kind { Title, LineEnd, NoticeLine, Answer, AreaCode, NumberedLines };
  Kind kind;
  std::string_view writer = {};
  std::string_view courier = {};
  Answer R::*answer = nullptr;
  FiveLines R::*lines = nullptr;
};
using K = FirstScreenStep::Kind;

constexpr std::string_view kReferences = "User References.";
constexpr std::string_view kBoards = "Boards with Access.  Please include Area Code.";

constexpr std::array<FirstScreenStep, 16> kFirstScreen = {{
    {K::Title},
    {K::LineEnd},
    // The courier's notice pushes the rest of the screen one row further down than the
    // writer's, so the fifth board line is typed on the bottom row and its Enter scrolls the
    // page.
    {K::NoticeLine, "", "No 416 Couriers will be accepted!"},
    {K::LineEnd},
    {K::Answer, "Alias: ", "Alias: ", &R::alias},
    {K::Answer, "Real Name: ", "Real Name: ", &R::realName},
    {K::Answer, "Age : ", "Age: ", &R::age},
    {K::AreaCode, "", "", &R::areaCode},
    {K::Answer, "Affiliations: ", "Afilliations: ", &R::affiliations},
    {K::LineEnd},
    {K::Answer, "City: ", "City: ", &R::city},
    {K::Answer, "Country: ", "Country: ", &R::country},
    {K::LineEnd},
    {K::NumberedLines, kReferences, kReferences, nullptr, &R::references},
    {K::LineEnd},
    {K::NumberedLines, kBoards, kBoards, nullptr, &R::boards},
}};

}  // namespace

void AskFirstScreen(ApplicantRole role, ApplicantRecord& applicant) {
  ClearScreen();
  for (const FirstScreenStep& step : kFirstScreen) {
    const std::string_view text = role == ApplicantRole::Writer ? step.writer : step.courier;
    switch (step.kind) {
      case K::Title:
        ShadedPrompt(QuestionnaireTitle(role));
        break;
      case K::LineEnd:
        WriteLineEnd();
        break;
      case K::NoticeLine:
        if (text.empty()) break;
        ShadedPrompt(text);
        WriteLineEnd();
        break;
      case K::Answer:
        AskAnswer(text, applicant.*step.answer);
        break;
      case K::AreaCode:
        AskAreaCode(applicant.*step.answer);
        break;
      case K::NumberedLines:
        AskNumberedLines(text, applicant.*step.lines);
        break;
    }
  }
}

}  // namespace zdn

#include "questionnaire/courier_application.h"

#include "machine/console.h"
#include "questionnaire/application_file.h"
#include "questionnaire/console_steps.h"

namespace zdn {
namespace {

// Both screens carry the same title, with seven full stops; the file's title has four.
constexpr const char* kCourierTitle = "Courier Application.......";

}  // namespace

// The notice line pushes the rest of the first screen one row further down than the writer's,
// so the fifth board line is typed on the bottom row and its Enter scrolls the page.
void AskCourierFirstScreen(ApplicantRecord& applicant) {
  ClearScreen();
  ShadedPrompt(kCourierTitle);
  WriteLineEnd();
  ShadedPrompt("No 416 Couriers will be accepted!");
  WriteLineEnd();
  WriteLineEnd();
  AskAnswer("Alias: ", applicant.alias);
  AskAnswer("Real Name: ", applicant.realName);
  AskAnswer("Age: ", applicant.age);
  AskAreaCode(applicant.areaCode);
  AskAnswer("Afilliations: ", applicant.affiliations);
  WriteLineEnd();
  AskAnswer("City: ", applicant.city);
  AskAnswer("Country: ", applicant.country);
  WriteLineEnd();
  AskNumberedLines("User References.", applicant.references);
  WriteLineEnd();
  AskNumberedLines("Boards with Access.  Please include Area Code.", applicant.boards);
}

void AskCourierSecondScreen(ApplicantRecord& applicant) {
  ClearScreen();
  ShadedPrompt(kCourierTitle);
  WriteLineEnd();
  WriteLineEnd();
  AskAnswer("What type of modem do you have: ", applicant.modem);
  WriteLineEnd();
  AskNumberedLines("What Area Codes do you call (5)..", applicant.calledAreaCodes);
  WriteLineEnd();
  AskAnswer("How often will you call the WHQ: ", applicant.callFrequency);
  WriteLineEnd();
  AskFreeLines("Why should you become a ZaRDoNi Courier (5 Lines):", applicant.reasons);
  WriteLineEnd();
  AskAnswer("What two letters shall you be refered to as (ie. DW, VC): ", applicant.tag);
}

void AskCourierQuestions(ApplicantRecord& applicant) {
  AskCourierFirstScreen(applicant);
  AskCourierSecondScreen(applicant);
}

void RunCourierApplication(ApplicantRecord& applicant) {
  AskCourierQuestions(applicant);
  WriteApplicationFile(ApplicantRole::Courier, applicant);
}

}  // namespace zdn

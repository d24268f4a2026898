// SPDX-License-Identifier: MIT
#include "program/questionnaire/courier_application.h"

#include "machine/dos/console.h"
#include "program/questionnaire/application_file.h"
#include "program/questionnaire/console_steps.h"
#include "program/questionnaire/first_screen.h"

namespace zdn {

// Runs the courier's two screens in order, gathering the answers in one ApplicantRecord, and then
// writes the file from that record.
void AskCourierFirstScreen(ApplicantRecord& applicant) {
  AskFirstScreen(ApplicantRole::Courier, applicant);
}

void AskCourierSecondScreen(ApplicantRecord& applicant) {
  ClearScreen();
  ShadedPrompt(QuestionnaireTitle(ApplicantRole::Courier));
  // The prompt leaves the cursor on the title's row, so the first line end finishes that row and
  // the second leaves a blank one.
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
  // The questions must come first: the tag, asked last of all, gives the file its name.
  AskCourierQuestions(applicant);
  WriteApplicationFile(ApplicantRole::Courier, applicant);
}

}  // namespace zdn

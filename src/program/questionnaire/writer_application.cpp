// SPDX-License-Identifier: MIT
#include "program/questionnaire/writer_application.h"

#include "machine/dos/console.h"
#include "program/questionnaire/application_file.h"
#include "program/questionnaire/console_steps.h"
#include "program/questionnaire/first_screen.h"

namespace zdn {

// Takes the writer through both screens, storing the answers in the caller's ApplicantRecord, and
// then writes the file from it.
void AskWriterFirstScreen(ApplicantRecord& applicant) {
  AskFirstScreen(ApplicantRole::Writer, applicant);
}

void AskWriterSecondScreen(ApplicantRecord& applicant) {
  ClearScreen();
  ShadedPrompt(QuestionnaireTitle(ApplicantRole::Writer));
  WriteLineEnd();
  WriteLineEnd();
  // The prompts here are separate from the labels in application_file.cpp, so rewording one leaves
  // the other as it was.
  AskAnswer("What grade level english have you completed: ", applicant.gradeLevel);
  AskAnswer("How often will you produce a review: ", applicant.reviewFrequency);
  WriteLineEnd();
  AskAnswer("What type of CPU do you have (486-50, 386-33...): ", applicant.cpu);
  AskAnswer("How much RAM do you have: ", applicant.ram);
  AskAnswer("What type of Videocard do you have: ", applicant.videoCard);
  AskAnswer("What type of Sound Card do you have: ", applicant.soundCard);
  AskAnswer("What type of Modem do you have: ", applicant.modem);
  WriteLineEnd();
  AskFreeLines("Why should we make you a ZaRDoNi writer?  (5 lines)...", applicant.reasons);
  WriteLineEnd();
  // The tag's field holds two characters, so AskAnswer cuts a longer entry: "DWX" is kept as "DW".
  AskAnswer("What two letters shall you be refered as (ie. DW,VC): ", applicant.tag);
}

void AskWriterQuestions(ApplicantRecord& applicant) {
  AskWriterFirstScreen(applicant);
  AskWriterSecondScreen(applicant);
}

void RunWriterApplication(ApplicantRecord& applicant) {
  AskWriterQuestions(applicant);
  // Reads the record just filled; called any earlier, it would lack the tag for the name and the
  // answers for the rows.
  WriteApplicationFile(ApplicantRole::Writer, applicant);
}

}  // namespace zdn

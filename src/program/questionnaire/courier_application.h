// SPDX-License-Identifier: MIT
// The courier's application: two screens of questions, then the courier's application file.
#pragma once

#include "program/questionnaire/applicant_record.h"

namespace zdn {

// Asks the courier's questions and writes the file; returns once the file is closed, with the
// second screen still showing and the colour white on black.
void RunCourierApplication(ApplicantRecord& applicant);

// Fills the courier's fields, the tag last.
void AskCourierQuestions(ApplicantRecord& applicant);

// The two screens on their own: the notice, the personal questions, lists of references and
// boards; then the modem, the area codes called, the call frequency, the reasons and the tag.
void AskCourierFirstScreen(ApplicantRecord& applicant);
void AskCourierSecondScreen(ApplicantRecord& applicant);

}  // namespace zdn

// SPDX-License-Identifier: MIT
// The writer's application: two screens of questions, then the writer's application file.
#pragma once

#include "program/questionnaire/applicant_record.h"

namespace zdn {

// Asks the writer's questions and writes the file; returns once the file is closed, with the
// second screen still showing and the colour white on black.
void RunWriterApplication(ApplicantRecord& applicant);

// Fills the writer's fields, the tag last.
void AskWriterQuestions(ApplicantRecord& applicant);

// The two screens on their own: the personal questions, lists of references and boards; then
// the writer's questions, the reasons and the tag.
void AskWriterFirstScreen(ApplicantRecord& applicant);
void AskWriterSecondScreen(ApplicantRecord& applicant);

}  // namespace zdn

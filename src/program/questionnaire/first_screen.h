// SPDX-License-Identifier: MIT
// The first screen of both questionnaires: the same questions for the writer and the courier,
// but for the courier's notice line and two labels spelled differently.
#pragma once

#include <string_view>

#include "program/questionnaire/applicant_record.h"

namespace zdn {

// Both screens of a role carry the same title, with seven full stops; the file's title has
// four.
constexpr std::string_view QuestionnaireTitle(ApplicantRole role) {
  return role == ApplicantRole::Writer ? "Writer Application......." : "Courier Application.......";
}

// Clears the page and asks the first screen's questions of `role`.
void AskFirstScreen(ApplicantRole role, ApplicantRecord& applicant);

}  // namespace zdn

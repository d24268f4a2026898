// SPDX-License-Identifier: MIT
// Everything the applicant types during one run.
#pragma once

#include <array>

#include "machine/dos/counted_string.h"

namespace zdn {

using Answer = CountedString<255>;
using Tag = CountedString<2>;
// Five lines typed one after another; line k of the questionnaire is element k - 1.
using FiveLines = std::array<Answer, 5>;

// The fields in the order the DOS program declared them. A questionnaire fills only those of
// its role; the others stay empty.
struct ApplicantRecord {
  Answer age;
  Answer alias;
  Answer affiliations;
  Answer realName;
  Answer areaCode;
  Answer city;
  Answer country;
  Answer gradeLevel;
  FiveLines references;
  FiveLines boards;
  Answer reviewFrequency;
  Answer cpu;
  Answer videoCard;
  Answer ram;
  Tag tag;
  Answer soundCard;
  Answer modem;
  FiveLines reasons;
  FiveLines calledAreaCodes;
  Answer callFrequency;
};

enum class ApplicantRole { Writer, Courier };

}  // namespace zdn

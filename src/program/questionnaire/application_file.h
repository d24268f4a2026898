// SPDX-License-Identifier: MIT
// The application file: the applicant's answers under fixed labels, below the header art, as
// code page 437 text with CR LF line ends.
#pragma once

#include <string>

#include "program/questionnaire/applicant_record.h"

namespace zdn {

// The tag followed by "-APP.ZDN", its letters a to z upper-cased as DOS stored every name, so
// that the name is the one the closing page shows. The tag only names a file in the current
// folder: a character that would lead into another folder, or that common file systems refuse
// in a name, becomes "_", and a character above 127 is written as the UTF-8 form of its code
// page 437 character, since names are text on today's systems.
std::string ApplicationFileName(const Tag& tag);

// Removes what runs killed while writing left in the current folder: temporaries of the
// file that no running process holds.
void RemoveStaleApplicationFileTemporaries();

// Writes the role's file under the name the tag gives, replacing a file of that name. A
// failure ends the run through the run-time error exit and leaves any earlier file as it was.
void WriteApplicationFile(ApplicantRole role, const ApplicantRecord& applicant);

}  // namespace zdn

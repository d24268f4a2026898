// SPDX-License-Identifier: MIT
// The console steps both questionnaires are built from: a shaded prompt and the ways of
// asking for one answer, an area code, or five lines. Every write and read is checked at once.
#pragma once

#include <string_view>

#include "machine/dos/counted_string.h"
#include "program/questionnaire/applicant_record.h"

namespace zdn {

// Writes `text` at the cursor with its first character in dark grey, its second in light grey
// and the rest in white; the foreground is white afterwards, however short the text. No line
// end. Like every text of the program it is a counted string, so at most 255 characters.
void ShadedPrompt(std::string_view text);

// A line end: the cursor goes to column 1 of the next row (the page scrolls on row 25).
void WriteLineEnd();

// The shaded prompt, then one input line into `answer`, cut to the field's capacity.
template <std::size_t Capacity>
void AskAnswer(std::string_view prompt, CountedString<Capacity>& answer);

// "Area Code [" with a closing bracket three columns on, and the input typed in the gap.
void AskAreaCode(Answer& answer);

// The shaded heading, a line end, then five input lines labelled "1. " to "5. ".
void AskNumberedLines(std::string_view heading, FiveLines& lines);

// The shaded heading, a line end, then five input lines without labels.
void AskFreeLines(std::string_view heading, FiveLines& lines);

extern template void AskAnswer(std::string_view, Answer&);
extern template void AskAnswer(std::string_view, Tag&);

}  // namespace zdn

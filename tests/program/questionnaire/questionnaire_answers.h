// SPDX-License-Identifier: MIT
// Distinct answers for every question of both questionnaires, in the order they are asked, so
// that a field swapped or skipped anywhere shows in the screens and in the file.
#pragma once

#include <string>
#include <vector>

namespace zdn::testing {

// The first screen's answers, the same questions for both roles (city in code page 437).
inline const std::vector<std::string> kPersonalAnswers = {
    "Nightjar",
    "Ada Quist",
    "19",
    "416",
    "QX, Static Bloom",
    "Montr\x82"
    "al",
    "Canada",
    "Ref Alpha",
    "  Ref Beta indented",
    "Ref Gamma",
    "Ref Delta",
    "Ref Epsilon",
    "Amber Lagoon 519",
    "Night Shift 905",
    "Quandor 613",
    "Velvet Crossroad 705",
    "Dusk Harbour 807",
};

inline const std::vector<std::string> kWriterAnswers = {
    "Grade 12",
    "Twice a month",
    "486-66",
    "8 MB",
    "SVGA 1 MB",
    "16-bit stereo",
    "14400 baud",
    "I write every night.",
    "Two zines so far.",
    "Deadlines are sacred.",
    "I review demos too.",
    "Ask my editor.",
    "nj",
};

inline const std::vector<std::string> kCourierAnswers = {
    "28800 baud",
    "416",
    "519",
    "613",
    "705",
    "807",
    "Daily",
    "I carry releases fast.",
    "Four boards nightly.",
    "Never a dupe.",
    "Good upload ratios.",
    "Ask the sysops.",
    "cx",
};

}  // namespace zdn::testing

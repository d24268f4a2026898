// SPDX-License-Identifier: MIT
// Where an application goes: the ending of its file's name after the tag, and the members it is
// sent to. The application file and the closing page are both made from these (the page at
// build time, by tools/draw_closing_screen.cpp).
#pragma once

#include <array>
#include <string_view>

namespace zdn {

inline constexpr std::string_view kApplicationNameEnding = "-APP.ZDN";

struct Recipient {
  std::string_view handle;
  std::string_view areaCode;  // bracketed, as the closing page shows it
};

// In the order the file's last line names them.
inline constexpr std::array<Recipient, 4> kRecipients = {{
    {"The Amber Lagoon", "[412]"},
    {"Quandor", "[703]"},
    {"Velvet Crossroad", "[206]"},
    {"Dusk Warden", "[818]"},
}};

}  // namespace zdn

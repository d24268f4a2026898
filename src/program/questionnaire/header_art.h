// SPDX-License-Identifier: MIT
// The drawing of the group's name that heads every application file.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zdn {

inline constexpr std::size_t kHeaderArtLines = 17;

// The drawing's lines in code page 437, the first one empty. It is drawn in
// assets/header_art.txt and turned into code page 437 (and checked) when the program is built.
const std::array<std::string_view, kHeaderArtLines>& HeaderArt();

}  // namespace zdn

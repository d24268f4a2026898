// SPDX-License-Identifier: MIT
#include "program/questionnaire/header_art.h"

#include "header_art_cp437.h"

namespace zdn {
namespace {

// The built drawing is a run of counted strings: a length byte, then that many characters.
constexpr std::size_t CountedLines() {
  std::size_t lines = 0;
  for (std::size_t at = 0; at < HeaderArtCp437.size(); at += 1 + HeaderArtCp437[at]) ++lines;
  return lines;
}

constexpr bool EndsOnALine() {
  std::size_t at = 0;
  while (at < HeaderArtCp437.size()) at += 1 + HeaderArtCp437[at];
  return at == HeaderArtCp437.size();
}

static_assert(EndsOnALine() && CountedLines() == kHeaderArtLines,
              "the header art is seventeen counted strings");

}  // namespace

const std::array<std::string_view, kHeaderArtLines>& HeaderArt() {
  static const auto lines = [] {
    std::array<std::string_view, kHeaderArtLines> split{};
    std::size_t at = 0;
    for (std::string_view& line : split) {
      const std::size_t length = HeaderArtCp437[at];
      line = {reinterpret_cast<const char*>(HeaderArtCp437.data() + at + 1), length};
      at += 1 + length;
    }
    return split;
  }();
  return lines;
}

}  // namespace zdn

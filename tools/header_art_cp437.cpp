// SPDX-License-Identifier: MIT
// header_art_cp437 INPUT OUTPUT
// Checks the UTF-8 drawing of the application file's header and writes it as code page 437
// counted strings (a length byte, then the characters), one for each line. A drawing that
// breaks a rule is refused with the line and column of the fault, so the build stops there.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/cp437.h"

namespace {

constexpr std::size_t kLines = 17;
constexpr std::size_t kLongestLine = 79;  // fits an 80-column viewer without wrapping
constexpr std::size_t kSignatureLine = 16;

// The drawing's own characters: shades, blocks, half blocks, the middle dot, blank, full stop.
constexpr std::u32string_view kDrawingCharacters = U"░▒▓█▄▌▐▀· .";

struct Fault {
  std::size_t line = 0, column = 0;  // 1-based; column 0 for a fault of the whole line
  std::string message;
};

std::string Describe(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string text = code;
  if (c >= 0x20 && c != 0x7F && c != 0xFFFD) {
    text += " '";
    zdn::AppendUtf8(text, c);
    text += "'";
  }
  return text;
}

// Checks one line and appends its code page 437 form.
std::optional<Fault> ConvertLine(std::string_view utf8, std::size_t lineNumber,
                                 std::string& cp437) {
  std::size_t column = 0;
  bool trailingBlank = false;
  while (!utf8.empty()) {
    ++column;
    const zdn::Utf8Decoded decoded = zdn::DecodeUtf8(utf8);
    const char32_t c = decoded.character;
    if (c == 0xFFFD && decoded.length == 1 && static_cast<unsigned char>(utf8[0]) >= 0x80)
      return Fault{lineNumber, column, "malformed UTF-8"};
    utf8.remove_prefix(decoded.length);
    const std::optional<std::uint8_t> byte = zdn::UnicodeToCp437(c);
    if (!byte) return Fault{lineNumber, column, Describe(c) + " is not in code page 437"};
    const bool signature = lineNumber == kSignatureLine && c >= 0x20 && c < 0x7F;
    if (!signature && kDrawingCharacters.find(c) == std::u32string_view::npos)
      return Fault{lineNumber, column,
                   Describe(c) +
                       " is not one of the drawing's characters (░ ▒ ▓ █ ▄ ▌ ▐ ▀ ·, "
                       "blank, full stop; ASCII in the signature on line 16)"};
    cp437 += static_cast<char>(*byte);
    trailingBlank = c == U' ';
  }
  if (column > kLongestLine)
    return Fault{lineNumber, kLongestLine + 1,
                 "the line has " + std::to_string(column) + " characters, more than " +
                     std::to_string(kLongestLine)};
  if (trailingBlank) return Fault{lineNumber, column, "the line ends in a blank"};
  if (lineNumber == 1 && column != 0) return Fault{1, 1, "the first line must be empty"};
  return std::nullopt;
}

// The counted strings of the drawing, or the first fault.
std::optional<Fault> Convert(std::string_view text, std::string& out) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);  // a drawing saved with CR LF is fine
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (lines.size() != kLines)
    return Fault{lines.size(), 0,
                 "the drawing has " + std::to_string(lines.size()) + " lines, not " +
                     std::to_string(kLines)};
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string cp437;
    if (auto fault = ConvertLine(lines[k], k + 1, cp437)) return fault;
    out += static_cast<char>(cp437.size());
    out += cp437;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: header_art_cp437 INPUT OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "header_art_cp437: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string built;
  if (const auto fault = Convert(text, built)) {
    if (fault->column == 0)
      std::fprintf(stderr, "%s:%zu: error: %s\n", argv[1], fault->line, fault->message.c_str());
    else
      std::fprintf(stderr, "%s:%zu:%zu: error: %s\n", argv[1], fault->line, fault->column,
                   fault->message.c_str());
    std::remove(argv[2]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << built;
  if (!out) {
    std::fprintf(stderr, "header_art_cp437: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

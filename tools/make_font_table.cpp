// SPDX-License-Identifier: MIT
// make_font_table FONT.psf[.gz]... > src/displays/render/font_cp437.inc
//
// Builds the text mode character generator: for each of the 256 code page 437 bytes, the
// 8 x 16 glyph of its picture, taken from the first console font (PSF 1 or 2, plain or
// gzipped, with a Unicode table) that has it. Run by hand after changing the choice of fonts;
// the build only compiles the table it wrote.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "machine/dos/cp437.h"

namespace {

constexpr int kWidth = 8, kHeight = 16;

struct ConsoleFont {
  std::string name;
  std::vector<std::array<std::uint8_t, kHeight>> glyphs;
  std::map<char32_t, std::size_t> glyphOf;  // first glyph listed for each character
};

std::optional<std::string> ReadAll(const char* path) {
  gzFile file = gzopen(path, "rb");  // reads plain files too
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  int got = 0;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
  const bool failed = got < 0;
  gzclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

std::uint32_t Le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b.at(at + i));
  return v;
}

// PSF 1: 2-byte magic, mode, height; 256 or 512 glyphs of one byte a row; then for each glyph
// 16-bit characters up to FFFF, with FFFE starting sequences that are skipped.
std::string ParsePsf1(const std::string& b, ConsoleFont& font) {
  const auto mode = static_cast<std::uint8_t>(b[2]);
  const auto height = static_cast<std::uint8_t>(b[3]);
  if (height != kHeight) return "glyphs are not 16 rows high";
  if ((mode & 0x06) == 0) return "no Unicode table";
  const std::size_t count = (mode & 0x01) ? 512 : 256;
  std::size_t at = 4;
  if (b.size() < at + count * kHeight) return "cut short";
  for (std::size_t g = 0; g < count; ++g, at += kHeight) {
    auto& rows = font.glyphs.emplace_back();
    for (int r = 0; r < kHeight; ++r) rows[r] = static_cast<std::uint8_t>(b[at + r]);
  }
  for (std::size_t g = 0; g < count && at + 1 < b.size();) {
    const unsigned c =
        static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
    at += 2;
    if (c == 0xFFFF) {
      ++g;
    } else if (c == 0xFFFE) {
      while (at + 1 < b.size() && !(b[at] == '\xFF' && b[at + 1] == '\xFF')) at += 2;
    } else {
      font.glyphOf.try_emplace(static_cast<char32_t>(c), g);
    }
  }
  return {};
}

// PSF 2: a header of 32-bit fields; the Unicode table holds UTF-8, FF ends a glyph's entry and
// FE starts sequences, which are skipped.
std::string ParsePsf2(const std::string& b, ConsoleFont& font) {
  if (b.size() < 32) return "cut short";
  const std::uint32_t headerSize = Le32(b, 8), flags = Le32(b, 12), count = Le32(b, 16),
                      glyphBytes = Le32(b, 20), height = Le32(b, 24), width = Le32(b, 28);
  if (width != kWidth || height != kHeight || glyphBytes != kHeight) return "glyphs are not 8 x 16";
  if ((flags & 1) == 0) return "no Unicode table";
  std::size_t at = headerSize;
  if (b.size() < at + std::size_t{count} * glyphBytes) return "cut short";
  for (std::uint32_t g = 0; g < count; ++g, at += glyphBytes) {
    auto& rows = font.glyphs.emplace_back();
    for (int r = 0; r < kHeight; ++r) rows[r] = static_cast<std::uint8_t>(b[at + r]);
  }
  bool inSequence = false;
  for (std::uint32_t g = 0; g < count && at < b.size();) {
    const auto byte = static_cast<std::uint8_t>(b[at]);
    if (byte == 0xFF) {
      ++g, ++at, inSequence = false;
    } else if (byte == 0xFE) {
      ++at, inSequence = true;
    } else {
      const zdn::Utf8Decoded decoded = zdn::DecodeUtf8(std::string_view(b).substr(at));
      at += decoded.length;
      if (!inSequence) font.glyphOf.try_emplace(decoded.character, g);
    }
  }
  return {};
}

std::string LoadFont(const char* path, ConsoleFont& font) {
  font.name = std::filesystem::path(path).filename().string();
  const std::optional<std::string> bytes = ReadAll(path);
  if (!bytes) return "cannot read it";
  if (bytes->size() >= 4 && (*bytes)[0] == '\x36' && (*bytes)[1] == '\x04')
    return ParsePsf1(*bytes, font);
  if (bytes->size() >= 4 && bytes->compare(0, 4, "\x72\xb5\x4a\x86") == 0)
    return ParsePsf2(*bytes, font);
  return "not a PSF console font";
}

// Pictures that fonts list under a near twin of the code point code page 437 tables use.
constexpr std::array<std::pair<char32_t, char32_t>, 3> kTwins = {{
    {U'\u25BA', U'\u25B6'},  // black right-pointing pointer / triangle
    {U'\u25C4', U'\u25C0'},  // black left-pointing pointer / triangle
    {U'\u00A0', U' '},       // no-break space
}};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_font_table FONT.psf[.gz]... > font_cp437.inc\n");
    return 2;
  }
  std::vector<ConsoleFont> fonts(static_cast<std::size_t>(argc - 1));
  for (int i = 1; i < argc; ++i) {
    if (const std::string error = LoadFont(argv[i], fonts[i - 1]); !error.empty()) {
      std::fprintf(stderr, "make_font_table: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
  }
  std::string names;
  for (const auto& font : fonts) names += (names.empty() ? "" : ", ") + font.name;
  std::printf(
      "// Generated by tools/make_font_table from %s; do not edit.\n"
      "// Origin and licence: font_cp437.origin.md beside this file.\n"
      "// 256 glyphs of 16 rows, top row first, bit 7 the leftmost dot.\n",
      names.c_str());
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t wanted = zdn::Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    const std::array<std::uint8_t, kHeight>* glyph = nullptr;
    const ConsoleFont* from = nullptr;
    for (const auto& font : fonts) {
      auto found = font.glyphOf.find(wanted);
      for (const auto& [listed, twin] : kTwins)
        if (found == font.glyphOf.end() && listed == wanted) found = font.glyphOf.find(twin);
      if (found != font.glyphOf.end()) {
        glyph = &font.glyphs[found->second];
        from = &font;
        break;
      }
    }
    if (glyph == nullptr) {
      std::fprintf(stderr, "make_font_table: no font has U+%04X for byte %02X\n",
                   static_cast<unsigned>(wanted), static_cast<unsigned>(byte));
      return 1;
    }
    // Glyphs that the first font lacks name the font they came from.
    std::printf("/* %02X U+%04X%s%s */", static_cast<unsigned>(byte), static_cast<unsigned>(wanted),
                from == &fonts[0] ? "" : " ", from == &fonts[0] ? "" : from->name.c_str());
    for (std::uint8_t row : *glyph) std::printf(" 0x%02x,", static_cast<unsigned>(row));
    std::printf("\n");
  }
  return std::ferror(stdout) ? 1 : 0;
}

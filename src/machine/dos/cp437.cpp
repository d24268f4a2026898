// SPDX-License-Identifier: MIT
#include "machine/dos/cp437.h"

#include <array>
#include <unordered_map>

namespace zdn {
namespace {

// Translates between code page 437 bytes, Unicode characters and UTF-8. Two picture tables drive
// the byte-to-character direction, and the reverse map is built from that same direction, so the
// two agree. String conversions work a character at a time: decode, look up, append. Typed text
// goes through the same lookup, with a further test that keeps control codes out.
constexpr std::u32string_view kLowPictures =
    U" \u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C"
    U"\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2"
    U"\u25BC";

constexpr std::u32string_view kHighHalf =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// Cp437ToUnicode indexes both tables without a bounds check, so these sizes are what keep every
// byte inside them.
static_assert(kLowPictures.size() == 32);
static_assert(kHighHalf.size() == 128);

// Built on the first call and kept for the rest of the run.
const std::unordered_map<char32_t, std::uint8_t>& ReverseTable() {
  static const auto table = [] {
    std::unordered_map<char32_t, std::uint8_t> map;
    // Counting down lets the lowest byte win if two share a picture. Byte 0 is left out because
    // its picture is the space, which belongs to 20h.
    for (int byte = 255; byte >= 1; --byte)
      map[Cp437ToUnicode(static_cast<std::uint8_t>(byte))] = static_cast<std::uint8_t>(byte);
    map[U' '] = 0x20;
    // Look-alikes that keyboards and editors produce for characters of the set.
    map[U'\u03B2'] = 0xE1;  // beta for the sharp s
    map[U'\u2126'] = 0xEA;  // ohm sign for omega
    map[U'\u00B5'] = 0xE6;
    map[U'\u2208'] = 0xEE;  // element of for epsilon
    map[U'\u2211'] = 0xE4;  // n-ary sum for sigma
    map[U'\u00F8'] = 0xED;  // o with stroke for phi
    map[U'\u2300'] = 0xED;
    return map;
  }();
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  if (byte < 0x20) return kLowPictures[byte];
  if (byte < 0x7F) return byte;
  if (byte == 0x7F) return U'\u2302';
  return kHighHalf[byte - 0x80];
}

// Control characters are not in the table, only their pictures are: U+263A gives 01h, but U+000A
// gives nothing.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
  const auto& table = ReverseTable();
  if (auto found = table.find(character); found != table.end()) return found->second;
  return std::nullopt;
}

// For example, U+00E9 takes the two-byte branch and becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char byte : bytes) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  return out;
}

namespace {
// Gives 0 for a byte that cannot lead: a continuation byte, C0 or C1 (overlong forms only), or F5
// and up (past U+10FFFF).
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}
}  // namespace

Utf8Decoded DecodeUtf8(std::string_view text) {
  constexpr Utf8Decoded kBad{U'\uFFFD', 1};
  // Length 0 occurs only here, so a loop that runs while text remains always advances.
  if (text.empty()) return {U'\uFFFD', 0};
  const auto lead = static_cast<unsigned char>(text[0]);
  const int length = SequenceLength(lead);
  if (length == 0 || text.size() < static_cast<std::size_t>(length)) return kBad;
  if (length == 1) return {lead, 1};
  // Keeps the lead byte's payload bits: 1Fh, 0Fh or 07h for lengths 2, 3 and 4.
  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return kBad;
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  static constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
  // Indexed by sequence length: E0 80 80 decodes to 0, below the 800h that three bytes must reach.
  if (c < kSmallest[static_cast<std::size_t>(length)] || c > 0x10FFFF ||
      (c >= 0xD800 && c <= 0xDFFF))
    return kBad;
  return {c, static_cast<std::size_t>(length)};
}

bool HasCompleteUtf8(std::string_view text) {
  if (text.empty()) return false;
  const int length = SequenceLength(static_cast<unsigned char>(text[0]));
  if (length == 0) return true;  // malformed: complete in the sense that waiting won't help
  // A wrong continuation byte settles the matter early: E2 41 is complete, while E2 82 still waits
  // for its third byte.
  for (std::size_t i = 1; i < text.size() && i < static_cast<std::size_t>(length); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return true;
  return text.size() >= static_cast<std::size_t>(length);
}

// Each malformed byte gives its own replacement, so a cut-off E2 82 becomes two.
std::string Utf8ToCp437(std::string_view text, char replacement) {
  std::string out;
  while (!text.empty()) {
    const auto [character, length] = DecodeUtf8(text);
    text.remove_prefix(length);
    const auto byte = UnicodeToCp437(character);
    out += byte ? static_cast<char>(*byte) : replacement;
  }
  return out;
}

std::uint8_t TypedCode(char32_t character) {
  const auto byte = UnicodeToCp437(character);
  // U+2302 maps to 7Fh, for instance, and so types "?".
  return byte && *byte >= 0x20 && *byte != 0x7F ? *byte : '?';
}

std::string TypedCodes(std::string_view utf8) {
  std::string codes;
  while (!utf8.empty()) {
    const auto [character, length] = DecodeUtf8(utf8);
    utf8.remove_prefix(length);
    codes += static_cast<char>(TypedCode(character));
  }
  return codes;
}

}  // namespace zdn

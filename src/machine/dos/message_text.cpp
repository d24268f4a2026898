// SPDX-License-Identifier: MIT
#include "machine/dos/message_text.h"

#include <cstdio>

#include "machine/dos/cp437.h"

namespace zdn {
namespace {

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  for (char byte : bytes) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(byte));
    out += escape;
  }
}

}  // namespace

std::string PrintableText(std::string_view bytes, std::size_t longest) {
  std::string out;
  std::size_t shown = 0;
  while (!bytes.empty()) {
    const auto [character, length] = DecodeUtf8(bytes);
    const std::string_view taken = bytes.substr(0, length);
    // U+FFFD from one byte is a malformed byte, not the character itself.
    const bool malformed = character == U'\uFFFD' && taken != "\xEF\xBF\xBD";
    const bool escaped = malformed || IsControl(character);
    // An escape shows four characters a byte: a run of them must not make the message long.
    const std::size_t width = escaped ? 4 * length : 1;
    if (shown + width > longest) {
      out += "...";
      break;
    }
    if (escaped)
      AppendEscaped(out, taken);
    else
      out += taken;
    bytes.remove_prefix(length);
    shown += width;
  }
  return out;
}

}  // namespace zdn

// SPDX-License-Identifier: MIT
// Any text as a key script: the parser either gives tokens that name real keys, waits within
// a day and together within 1000 days, and snapshot names that are plain words, or an error
// naming a line of the text whose message holds no control character and stays short.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zdn::KeyScript script = zdn::ParseKeyScript(text);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  if (script.error) {
    if (script.error->line < 1 || script.error->line > lines) std::abort();
    const std::string message = script.error->Describe();
    if (message.size() > 400) std::abort();
    for (std::size_t i = 0; i < message.size(); ++i) {
      const auto c = static_cast<unsigned char>(message[i]);
      if (c < 0x20 || c == 0x7F) std::abort();
      // C1 controls, U+0080 to U+009F, in UTF-8.
      if (c == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) < 0xA0)
        std::abort();
    }
    return 0;
  }
  long long waitsMs = 0;
  for (const zdn::ScriptToken& token : script.tokens) {
    if (token.line < 1 || token.line > lines) std::abort();
    switch (token.kind) {
      case zdn::ScriptToken::Kind::Wait:
        if (token.waitMs < 0 || token.waitMs > 24LL * 60 * 60 * 1000) std::abort();
        waitsMs += token.waitMs;
        if (waitsMs > 1000 * 24LL * 60 * 60 * 1000) std::abort();
        break;
      case zdn::ScriptToken::Kind::Snap:
        if (!zdn::IsValidSnapshotName(token.name)) std::abort();
        break;
      case zdn::ScriptToken::Kind::Key:
        if (token.key.code == 0 && token.key.scan == 0) std::abort();
        break;
      case zdn::ScriptToken::Kind::Break:
        break;
    }
  }
  return 0;
}

// SPDX-License-Identifier: MIT
// The key script: what the headless display types, and what any display types first.
//
//   "text"      types the characters as a terminal would (UTF-8, turned into code page 437;
//               a character it lacks, or one whose picture is a control code's, types "?";
//               \" and \\ inside)
//   Enter Up F1 Ctrl+A ...   one key each
//   Break       Ctrl+Break
//   wait:N      holds the next token back until N ms of machine time after the one before
//   snap:NAME   writes a snapshot at the program's next look for a key
//   # ...       a comment to the end of the line
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/hardware/keyboard.h"

namespace zdn {

struct ScriptToken {
  enum class Kind { Key, Break, Wait, Snap };
  Kind kind = Kind::Key;
  KeyStroke key{};          // Kind::Key
  std::int64_t waitMs = 0;  // Kind::Wait
  std::string name;         // Kind::Snap
  int line = 0;
};

struct KeyScriptError {
  int line = 0;
  std::string token;
  std::string message;
  std::string Describe() const;  // "line 3: "Frob": not a key name"
};

struct KeyScript {
  std::vector<ScriptToken> tokens;
  std::optional<KeyScriptError> error;
};

KeyScript ParseKeyScript(std::string_view text);

// Snapshot names become file names, so they are plain words: letters, digits, '-' and '_'.
bool IsValidSnapshotName(std::string_view name);

}  // namespace zdn

// SPDX-License-Identifier: MIT
// Reading a key script from its file (or a pipe): whole, and only up to a size that no script
// written by a person or a test comes near, then its tokens.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "host/host_error.h"
#include "host/key_script.h"

namespace zdn {

inline constexpr std::size_t kLongestKeyScript = 1 << 20;

struct KeyScriptFile {
  std::vector<ScriptToken> tokens;
  HostError error;  // a script that cannot be read or is malformed: a bad command line
};

KeyScriptFile LoadKeyScript(const std::filesystem::path& path);

}  // namespace zdn

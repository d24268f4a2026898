// Reading a key script from its file (or a pipe): whole, and only up to a size that no script
// written by a person or a test comes near.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace zdn {

inline constexpr std::size_t kLongestKeyScript = 1 << 20;

struct KeyScriptText {
  std::string text;
  std::string error;  // empty when the whole script was read
};

KeyScriptText ReadKeyScriptFile(const std::filesystem::path& path);

}  // namespace zdn

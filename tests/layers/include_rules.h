// SPDX-License-Identifier: MIT
// Which folder of src/ may include which: the layers of the program, as a table the include
// check applies to every file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zdn::testing {

struct Include {
  bool angled = false;  // <...>: a system or library header; "...": one of ours
  std::string name;
};

// The includes of a source text, in order.
std::vector<Include> IncludesOf(std::string_view source);

// Why `file` (its path under src/, such as "machine/dos/console.cpp") may not include `include`;
// nothing when it may.
std::optional<std::string> IncludeViolation(std::string_view file, const Include& include);

}  // namespace zdn::testing

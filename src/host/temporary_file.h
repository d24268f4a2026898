// SPDX-License-Identifier: MIT
// A file written whole under a temporary name beside the place it goes, then put in place with
// renameat(), which replaces a link of the name rather than following it: a failure leaves
// what was there before, and a link planted under either name steers nothing.
#pragma once

#include <string>
#include <string_view>

namespace zdn {

struct PendingFile {
  std::string name;       // in the folder
  std::string temporary;  // ".NAME.XXXXXX" once made, else empty
};

// Creates the temporary of `file.name` in the open `folder` (never through a link, never an
// existing file) and writes `bytes` into it; returns 0 or the error number. The caller holds
// the ending signals back (EndingSignalsHeld) until the temporary is in place or removed.
int WriteTemporary(int folder, PendingFile& file, std::string_view bytes);

}  // namespace zdn

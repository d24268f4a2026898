// SPDX-License-Identifier: MIT
// The texts made from the tables of options: --help, --version and the manual page's list of
// options, so that none of them drifts from what the command line takes.
#pragma once

#include <string>

namespace zdn {

// The --help text; it fits an 80-column terminal.
std::string UsageText();
std::string VersionText();
// The OPTIONS section of the manual page, in roff, with the same words as --help.
std::string ManualPageOptions();
// The EXIT STATUS section's first paragraph, in roff, with the same words as --help.
std::string ManualPageExitStatus();

}  // namespace zdn

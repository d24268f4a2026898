// SPDX-License-Identifier: MIT
// The command line: the general options are here, each display's own options in its row of the
// display registry.
#pragma once

#include <span>

#include "host/host_error.h"
#include "host/option.h"
#include "host/options.h"

namespace zdn {

struct CommandLine {
  Options options;
  HostError error;  // none when the command line is good
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The general options: those of a run, before the displays' own; then those that show a text
// instead.
std::span<const Option<Options>> RunOptions();
std::span<const Option<Options>> TextOptions();

}  // namespace zdn

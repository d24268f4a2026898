// SPDX-License-Identifier: MIT
// The tables of the Wayland protocols the program's own window speaks beside the core one, as
// wayland-scanner makes them from their descriptions. The scanner writes C, whose constants
// have external linkage; in C++ they have it only when the header's declarations come first.
#include "xdg-shell-client-protocol.h"
#include "xdg-shell-protocol.c"  // NOLINT(bugprone-suspicious-include)
//
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-protocol.c"  // NOLINT(bugprone-suspicious-include)

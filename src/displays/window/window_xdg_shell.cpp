// SPDX-License-Identifier: MIT
// The xdg-shell protocol's tables, as wayland-scanner makes them from its description. The
// scanner writes C, whose constants have external linkage; in C++ they have it only when the
// header's declarations come first.
#include "xdg-shell-client-protocol.h"
#include "xdg-shell-protocol.c"  // NOLINT(bugprone-suspicious-include)

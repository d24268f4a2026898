// SPDX-License-Identifier: MIT
// The window's frame on a Wayland desktop that leaves drawing it to its programs (GNOME,
// Weston): SDL has libdecor draw it, and libdecor draws with a plugin from a package of its
// own. Without one, libdecor prints two lines on the standard error and draws no frame.
#pragma once

#include <filesystem>

namespace zdn {

// Where libdecor looks for its plugins: beside the library SDL loaded, in libdecor's own
// folder; empty where libdecor cannot be found.
std::filesystem::path DecorationPluginFolder();

// Whether the folder holds a plugin (a shared object) for libdecor to draw with.
bool HoldsADecorationPlugin(const std::filesystem::path& folder);

// Where libdecor has no plugin, SDL is told not to use it: the window is the same frameless
// one libdecor would fall back on, without libdecor's lines on the terminal. Before SDL starts.
void LeaveOutDecorationsWithoutAPlugin();

}  // namespace zdn

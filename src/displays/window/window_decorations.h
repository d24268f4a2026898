// SPDX-License-Identifier: MIT
// The window's frame on a Wayland desktop that leaves drawing it to its programs (GNOME,
// Weston): libdecor draws it, for SDL's window and for the program's own (window_wayland.h),
// with a plugin from a package of its own. Without one, libdecor prints two lines on the standard
// error and draws no frame.
#pragma once

#include <filesystem>

namespace zdn {

// Where libdecor looks for its plugins: the folder LIBDECOR_PLUGIN_DIR names, or else beside
// the library, in libdecor's own folder; empty where libdecor cannot be found.
std::filesystem::path DecorationPluginFolder();

// Whether the folder holds a plugin (a shared object) for libdecor to draw with.
bool HoldsADecorationPlugin(const std::filesystem::path& folder);

// Whether libdecor may frame the program's own Wayland window: it has a plugin to draw with,
// and the user has not turned it off for SDL's window (SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR=0).
bool LibdecorMayFrame();

// Where libdecor has no plugin, SDL is told not to use it: the window is the same frameless
// one libdecor would fall back on, without libdecor's lines on the terminal. Before SDL starts.
void LeaveOutDecorationsWithoutAPlugin();

}  // namespace zdn

// SPDX-License-Identifier: MIT
// The window system's connection, watched. When the X server or the Wayland compositor goes
// away, Xlib would print its own complaint and end the process with status 1 on the spot; the
// run is ended instead by the window display, with one line that names the display.
#pragma once

#include <SDL.h>

#include <string_view>

namespace zdn {

// Takes over what happens when the connection the window is shown through breaks.
void WatchConnection(SDL_Window* window);

// The program's own Wayland window (window_wayland.h) watches its connection itself: this
// names the display for the line, and the window marks the connection lost when it breaks.
void NameWaylandDisplay();
void MarkConnectionLost();

// Whether it broke; after that no call may go to the window system any more.
bool ConnectionLost();

// SDL reported a quit: whether that was the Wayland compositor going away.
bool CheckWaylandConnection(SDL_Window* window);

// The line a lost connection ends the run with, without its newline: "zdnapp: lost the
// connection to the X display :0", "... to the Wayland display wayland-0".
std::string_view LostConnectionLine();

}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/window/window_x11_events.h"

#include <SDL_syswm.h>

#include "displays/window/window_xlib.h"

namespace zdn {

// Borrows SDL's display connection, which is never closed here, and keeps its descriptor for
// waiting.
bool X11Events::Open(SDL_Window* window) {
  Close();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
      !X().Complete())
    return false;
  display_ = info.info.x11.display;
  connection_ = X().connectionNumber(info.info.x11.display);
  return connection_ >= 0;
}

bool X11Events::Pending() const {
  // With no connection to ask, true makes the caller look at SDL's events anyway.
  if (display_ == nullptr) return true;
  return X().eventsQueued(static_cast<Display*>(display_), QueuedAfterReading) > 0;
}

}  // namespace zdn

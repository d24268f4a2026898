// SPDX-License-Identifier: MIT
// Xlib's entry points that the window uses beside SDL, taken from the copy SDL has loaded: the
// program itself does not link Xlib, so a build without X11 support in SDL runs all the same.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zdn {

struct Xlib {
  decltype(&XGetWindowAttributes) getWindowAttributes;
  decltype(&XCreateGC) createGc;
  decltype(&XFreeGC) freeGc;
  decltype(&XCreateImage) createImage;
  decltype(&XPutImage) putImage;
  decltype(&XFlush) flush;
  decltype(&XEventsQueued) eventsQueued;
  decltype(&XConnectionNumber) connectionNumber;
  // Whether SDL has loaded Xlib and every entry point was found.
  bool Complete() const {
    return getWindowAttributes && createGc && freeGc && createImage && putImage && flush &&
           eventsQueued && connectionNumber;
  }
};

// Found once, at the first call.
const Xlib& X();

}  // namespace zdn

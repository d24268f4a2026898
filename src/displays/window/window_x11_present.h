// SPDX-License-Identifier: MIT
// Sends changed boxes of the window's surface to the X server without waiting for it. SDL's
// own update of a window surface ends in a round trip to the server, a second sleep and wake
// for every picture; a box of a cell is sent whole in its request instead, and nothing waits
// for an answer.
#pragma once

#include <SDL.h>

struct _XGC;
struct _XImage;

namespace zdn {

class X11Present {
 public:
  X11Present() = default;
  X11Present(const X11Present&) = delete;
  X11Present& operator=(const X11Present&) = delete;
  ~X11Present() { Close(); }

  // Takes the X window under `window` and its surface's pixels; false where the window is not
  // on X11, or the surface does not have the window's own depth.
  bool Open(SDL_Window* window, SDL_Surface* surface);
  void Close();
  // The X connection is gone: nothing more is said to it.
  void Abandon();

  // Sends the surface's box `box` to the window.
  void Present(const SDL_Rect& box);

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
  _XGC* gc_ = nullptr;
  _XImage* image_ = nullptr;  // over the surface's pixels, which SDL owns
};

}  // namespace zdn

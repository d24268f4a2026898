// SPDX-License-Identifier: MIT
#include "displays/window/window_x11_present.h"

#include <SDL_syswm.h>

#include <vector>

#include "displays/window/window_xlib.h"

namespace zdn {

bool X11Present::Open(SDL_Window* window, SDL_Surface* surface) {
  Close();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (surface == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11 || !X().Complete())
    return false;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes{};
  if (X().getWindowAttributes(display, info.info.x11.window, &attributes) == 0) return false;
  // Only a surface of 32-bit dots in the window's own depth goes as it is.
  if (surface->format->BytesPerPixel != 4 || attributes.depth != 24) return false;
  XImage* image = X().createImage(display, attributes.visual, 24, ZPixmap, 0,
                                  static_cast<char*>(surface->pixels), surface->w, surface->h, 32,
                                  surface->pitch);
  if (image == nullptr) return false;
  if (image->bits_per_pixel != 32) {
    image->data = nullptr;
    XDestroyImage(image);
    return false;
  }
  display_ = display;
  window_ = info.info.x11.window;
  gc_ = X().createGc(display, window_, 0, nullptr);
  image_ = image;
  return true;
}

void X11Present::Close() {
  if (gc_ != nullptr) X().freeGc(static_cast<Display*>(display_), gc_);
  gc_ = nullptr;
  Abandon();
}

void X11Present::Abandon() {
  // The image is the client's alone; a graphics context of a lost connection is kept to the
  // end, as freeing it would be a request to a server that is gone.
  static auto* const abandoned = new std::vector<_XGC*>;  // never destroyed
  if (gc_ != nullptr) abandoned->push_back(gc_);
  if (image_ != nullptr) {
    image_->data = nullptr;  // the surface's, not the image's
    XDestroyImage(image_);
  }
  gc_ = nullptr;
  image_ = nullptr;
  display_ = nullptr;
}

void X11Present::Present(const SDL_Rect& box) {
  if (image_ == nullptr) return;
  auto* display = static_cast<Display*>(display_);
  X().putImage(display, window_, gc_, image_, box.x, box.y, box.x, box.y,
               static_cast<unsigned>(box.w), static_cast<unsigned>(box.h));
  X().flush(display);
}

}  // namespace zdn

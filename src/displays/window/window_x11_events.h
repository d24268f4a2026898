// SPDX-License-Identifier: MIT
// The X connection under SDL's window, looked at directly: whether events have come in costs
// one read that does not wait, where SDL's look at its events reads the connection sixteen
// times. SDL reads them only when there are some.
#pragma once

#include <SDL.h>

namespace zdn {

class X11Events {
 public:
  // False where the window is not on X11.
  bool Open(SDL_Window* window);
  void Close() { display_ = nullptr; }
  bool IsOpen() const { return display_ != nullptr; }
  // The connection's descriptor, to wait on.
  int Connection() const { return connection_; }
  // Whether events wait to be read, in Xlib's queue or on the connection.
  bool Pending() const;

 private:
  void* display_ = nullptr;
  int connection_ = -1;
};

}  // namespace zdn

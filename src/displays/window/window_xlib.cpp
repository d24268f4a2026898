// SPDX-License-Identifier: MIT
#include "displays/window/window_xlib.h"

#include <dlfcn.h>

namespace zdn {
namespace {

// RTLD_NOLOAD yields a handle only if the library is already in the process, so this never loads
// Xlib itself; null stands for a missing library or symbol.
template <typename Function>
Function Find(const char* symbol) {
  void* handle = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  auto* found = reinterpret_cast<Function>(::dlsym(handle, symbol));
  ::dlclose(handle);  // SDL keeps its own reference
  return found;
}

}  // namespace

const Xlib& X() {
  // The entries must follow the order of Xlib's members. The result is kept for good, so a first
  // call before SDL loads Xlib leaves them null.
  static const Xlib xlib{
      Find<decltype(&XGetWindowAttributes)>("XGetWindowAttributes"),
      Find<decltype(&XCreateGC)>("XCreateGC"),
      Find<decltype(&XFreeGC)>("XFreeGC"),
      Find<decltype(&XCreateImage)>("XCreateImage"),
      Find<decltype(&XPutImage)>("XPutImage"),
      Find<decltype(&XFlush)>("XFlush"),
      Find<decltype(&XEventsQueued)>("XEventsQueued"),
      Find<decltype(&XConnectionNumber)>("XConnectionNumber"),
  };
  return xlib;
}

}  // namespace zdn

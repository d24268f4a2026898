// SPDX-License-Identifier: MIT
#include "displays/window/window_connection.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "machine/dos/exit_status.h"
#include "machine/seam/crash_clean_up.h"

namespace zdn {
namespace {

// Xlib's and libwayland's entry points, taken from the copies SDL has loaded: the program
// itself links neither.
struct XDisplay;
using IoErrorHandler = int (*)(XDisplay*);
using IoErrorExitHandler = void (*)(XDisplay*, void*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using ErrorHandler = int (*)(XDisplay*, void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using SetIoErrorExitHandler = void (*)(XDisplay*, IoErrorExitHandler, void*);
using GetDisplayError = int (*)(void*);

bool lost = false;
bool endingWatched = false;
// The line the run ends with: made once the display is known, so that the watch on the ending
// writes it without taking memory while the program may hang anywhere.
std::string lostLine = "zdnapp: lost the connection to the display";

void NameDisplay(const std::string& name) {
  lostLine = "zdnapp: lost the connection to " + name;
}

template <typename Function>
Function Find(const char* library, const char* symbol) {
  void* handle = ::dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  auto* found = reinterpret_cast<Function>(::dlsym(handle, symbol));
  ::dlclose(handle);  // SDL keeps its own reference
  return found;
}

// A request about a window that is already gone (SDL wakes its own event wait through a
// second connection, and may aim at the window just destroyed) is no reason to end the run,
// which Xlib's own handler would do with status 1.
int OnXError(XDisplay*, void*) {
  return 0;
}

// Xlib goes on to the exit handler when this returns.
int OnXIoError(XDisplay*) {
  lost = true;
  return 0;
}

// Ends the process as a lost display does, with the line and the status, and no temporary
// file left; for when the run cannot end its own way.
[[noreturn]] void EndForLostConnection() {
  EndProcessNow(kDisplayLostExitCode, LostConnectionLine());
}

// Returning marks the connection dead, and Xlib's calls on it return at once from then on, so
// the run ends its own way within a frame. Only a call of SDL's that waits for an event from
// the dead connection (showing or destroying a window) would wait for ever: the process is
// ended after a while in any case.
void OnXIoErrorExit(XDisplay*, void*) {
  lost = true;
  // The I/O error handler above has already marked the connection lost: the watch on the
  // ending is started here, once, whatever it did.
  if (endingWatched) return;
  endingWatched = true;
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EndForLostConnection();
  }).detach();
}

// An Xlib without exit handlers ends the process after the error handler: ended here instead.
int OnXIoErrorFinal(XDisplay*) {
  EndForLostConnection();
}

std::string EnvironmentOr(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

void WatchConnection(SDL_Window* window) {
  lost = false;
  NameDisplay("the display");
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return;
  if (info.subsystem == SDL_SYSWM_X11) {
    NameDisplay("the X display " + EnvironmentOr("DISPLAY", ":0"));
    const auto setHandler = Find<SetIoErrorHandler>("libX11.so.6", "XSetIOErrorHandler");
    const auto setExit = Find<SetIoErrorExitHandler>("libX11.so.6", "XSetIOErrorExitHandler");
    auto* display = reinterpret_cast<XDisplay*>(info.info.x11.display);
    if (const auto setErrorHandler = Find<SetErrorHandler>("libX11.so.6", "XSetErrorHandler"))
      setErrorHandler(OnXError);
    if (setHandler == nullptr) return;
    if (setExit != nullptr) {
      setHandler(OnXIoError);
      setExit(display, OnXIoErrorExit, nullptr);
    } else {
      setHandler(OnXIoErrorFinal);
    }
  } else if (info.subsystem == SDL_SYSWM_WAYLAND) {
    NameWaylandDisplay();
  }
}

void NameWaylandDisplay() {
  lost = false;
  NameDisplay("the Wayland display " + EnvironmentOr("WAYLAND_DISPLAY", "wayland-0"));
}

void MarkConnectionLost() {
  lost = true;
}

bool ConnectionLost() {
  return lost;
}

bool CheckWaylandConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_WAYLAND)
    return false;
  const auto getError = Find<GetDisplayError>("libwayland-client.so.0", "wl_display_get_error");
  if (getError != nullptr && getError(info.info.wl.display) != 0) lost = true;
  return lost;
}

std::string_view LostConnectionLine() {
  return lostLine;
}

}  // namespace zdn

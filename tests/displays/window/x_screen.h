// SPDX-License-Identifier: MIT
// What a virtual X server (support/virtual_x_server.h) shows, and its windows, for tests.
#pragma once

#include <optional>
#include <string>

#include "displays/render/picture.h"
#include "support/virtual_x_server.h"

namespace zdn::testing {

// What a top-level window with this title shows (the whole screen for an empty title), read
// from the X server; nullopt if there is no such window.
std::optional<Picture> GrabWindow(const std::string& displayName, const std::string& title);

// Asks the window with this title to close, as a window manager's close button does.
bool AskWindowToClose(const std::string& displayName, const std::string& title);

// Puts the window with this title in the corner at this size, as a person dragging it does, and
// waits until the X server has done it.
bool ResizeWindow(const std::string& displayName, const std::string& title, int width, int height);

// Asks the window manager to maximise the window with this title, as its title bar's button
// does.
bool MaximiseWindow(const std::string& displayName, const std::string& title);

// The window manager's state of the window with this title: "maximised", "full screen" or
// "normal"; empty if there is no such window.
std::string WindowState(const std::string& displayName, const std::string& title);

// Whether a window manager has taken the screen over (it names itself on the root window).
bool WindowManagerRunning(const std::string& displayName);

// Whether a top-level window with this title is on show.
bool HasWindow(const std::string& displayName, const std::string& title);

// Whether a top-level window with this title exists, shown or not.
bool WindowMade(const std::string& displayName, const std::string& title);

// Takes the window manager's place and never shows a window asked to be shown, so that a
// program waiting to see its window mapped waits on. Leave() gives the place up again.
class WindowsNeverShown {
 public:
  explicit WindowsNeverShown(const std::string& displayName);
  ~WindowsNeverShown() { Leave(); }
  WindowsNeverShown(const WindowsNeverShown&) = delete;
  WindowsNeverShown& operator=(const WindowsNeverShown&) = delete;

  bool Taken() const { return taken_; }
  void Leave();

 private:
  void* display_ = nullptr;  // Xlib's Display
  bool taken_ = false;
};

}  // namespace zdn::testing

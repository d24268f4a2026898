// SPDX-License-Identifier: MIT
// The window display: the machine in an SDL window on the real clock. The window shows the
// renderer's picture whenever machine time crosses a frame boundary and the picture changed,
// never more often than the monitor shows pictures, and turns keys into the PC's key codes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "displays/render/picture_scaler.h"
#include "machine/seam/display.h"

namespace zdn {

struct WindowSettings {
  // Where the last page's rows go when the window closes at the end: the terminal the
  // program was started from. Without one (a start from the desktop's menu) the window stays
  // instead, showing the last page, until a key or a close.
  std::filesystem::path terminal = "/dev/tty";
  Scaling scaling = Scaling::Sharp;
};

// Why no window could be had.
struct WindowFailure {
  std::string message;
  // There is no video display at all (a text console, a session over SSH), rather than one
  // that would not take a window.
  bool noVideoDisplay = false;
};

// Opens SDL's video and a hidden window, shown when the console starts; null, with the reason
// in `failure`, when no video display can be had. Closing the window ends the run at once,
// with Ctrl+Break's status; losing the display ends it with kDisplayLostExitCode.
std::unique_ptr<Display> MakeWindowDisplay(WindowFailure& failure, WindowSettings settings = {});

}  // namespace zdn

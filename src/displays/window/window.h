// The window display: the machine in an SDL window on the real clock. The window shows the
// renderer's picture whenever machine time crosses a frame boundary and the picture changed,
// never more often than the monitor shows pictures, and turns keys into the PC's key codes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "machine/display.h"

namespace zdn {

struct WindowSettings {
  // Where the last page's rows go when the window closes at the end: the terminal the
  // program was started from. Nothing is written when it cannot be opened.
  std::filesystem::path terminal = "/dev/tty";
};

// Opens SDL's video and a hidden window, shown when the console starts; null, with the reason
// in `error`, when no video display can be had.
std::unique_ptr<Display> MakeWindowDisplay(std::string& error, WindowSettings settings = {});

}  // namespace zdn

// SPDX-License-Identifier: MIT
// What the window display asks of the window it shows the machine in: SDL's window
// (window_screen.h), or the program's own on Wayland without a graphics card
// (window_wayland.h).
#pragma once

#include <cstdint>
#include <optional>

#include "displays/render/picture.h"

namespace zdn {

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  virtual void Reveal() = 0;
  virtual void Close() = 0;
  // The window system is gone: forgets the window without a word to it, which would only wait
  // for answers that never come.
  virtual void Abandon() = 0;
  // The id its window events carry.
  virtual std::uint32_t WindowId() const = 0;

  virtual void ToggleFullScreen() = 0;
  // The window's size changed: the picture is laid out and scaled anew at the next Show.
  virtual void OutputChanged() = 0;
  // The window's contents were lost: Show presents again even if the picture is the same.
  virtual void Damaged() = 0;
  virtual bool PresentDue() const = 0;

  // Shows the picture, of which only `changed` (in its dots) differs from the one shown last;
  // without it, all of it may. Nothing happens when nothing changed and nothing is due.
  virtual void Show(const Picture& picture, std::optional<Box> changed = std::nullopt) = 0;

  // How often the monitor shows a new picture, in nanoseconds.
  virtual std::int64_t RefreshPeriod() const = 0;
};

}  // namespace zdn

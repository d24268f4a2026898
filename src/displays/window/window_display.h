// SPDX-License-Identifier: MIT
// The window display's inner workings; the rest of the program sees it through window.h.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "displays/render/picture.h"
#include "displays/render/shown_picture.h"
#include "displays/window/window.h"
#include "displays/window/window_interrupt.h"
#include "displays/window/window_screen.h"
#include "displays/window/window_suspend.h"
#include "displays/window/window_wait.h"
#include "displays/window/window_wayland.h"
#include "displays/window/window_x11_events.h"

namespace zdn {

class WindowDisplay final : public Display {
 public:
  static std::unique_ptr<WindowDisplay> Open(WindowFailure& failure, WindowSettings settings);
  ~WindowDisplay() override;

  void Start(Machine& machine) override;
  void RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) override;
  void Poll(Machine& machine) override;
  bool HasOwnInput() const override { return true; }
  void Stop(const Machine& machine) override;

 private:
  explicit WindowDisplay(WindowSettings settings) : settings_(std::move(settings)) {}
  // Takes in the window system's events, reading them from its connection first unless an
  // event wait has `justRead` them; ends the run when the window was closed or the display
  // lost.
  void PumpEvents(Machine& machine, bool justRead = false);
  void HandleEvent(Machine& machine, const SDL_Event& event);
  [[noreturn]] void End(int code, std::string line);
  // After the end, with no terminal to leave the last page on: the window shows it until a
  // key or a close.
  void StayUntilKeyOrClose(const Machine& machine);
  // At a frame boundary: shows the machine if its picture changed. Returns when to look again.
  MachineTime ShowIfDue(Machine& machine);
  // Sleeps until the window system has events, a wake or the timeout (kNever: no limit), and
  // reads them; false when nothing came.
  bool WaitForEvent(MachineTime timeout);
  bool NextEvent(SDL_Event& event);

  WindowSettings settings_;
  SuspendWatch suspend_;
  TypedInterrupt interrupt_;
  WindowScreen screen_;                     // SDL's window
  std::unique_ptr<WaylandWindow> wayland_;  // or the program's own, on Wayland
  WindowSystem* system_ = &screen_;         // the one shown
  X11Events x11Events_;                     // open on X11: waits go round SDL's
  ConnectionWait wait_;
  std::uint32_t suspendEvent_ = 0;  // an event of our own, which wakes SDL's wait
  bool started_ = false;
  bool stopped_ = false;
  bool closeRequested_ = false;
  bool ended_ = false;         // the run was ended by the window: nothing to stay for
  bool textHeldBack_ = false;  // the last key press was with Ctrl or Alt
  MachineTime lastPump_ = -1;

  ShownPicture shown_;               // what is on show
  FrameLooks looks_;                 // when to look at the machine again
  MachineTime nextShowAllowed_ = 0;  // wall time
  Picture picture_;                  // what is on show, as the renderer drew it
};

}  // namespace zdn

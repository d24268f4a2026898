// The window display's inner workings; the rest of the program sees it through window.h.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "displays/render/picture.h"
#include "displays/render/shown_picture.h"
#include "displays/window/window.h"
#include "displays/window/window_screen.h"

namespace zdn {

class WindowDisplay final : public Display {
 public:
  static std::unique_ptr<WindowDisplay> Open(std::string& error, WindowSettings settings);
  ~WindowDisplay() override;

  void Start(Machine& machine) override;
  void RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) override;
  void Poll(Machine& machine) override;
  bool HasOwnInput() const override { return true; }
  void Stop(const Machine& machine) override;

 private:
  explicit WindowDisplay(WindowSettings settings) : settings_(std::move(settings)) {}
  void PumpEvents(Machine& machine);
  void HandleEvent(Machine& machine, const SDL_Event& event);
  // At a frame boundary: shows the machine if its picture changed. Returns when to look again.
  MachineTime ShowIfDue(Machine& machine);

  WindowSettings settings_;
  WindowScreen screen_;
  bool started_ = false;
  bool stopped_ = false;
  MachineTime lastPump_ = -1;

  ShownPicture shown_;               // what is on show
  std::int64_t checkedFrame_ = -1;   // the frame at which the machine was last compared
  bool changedSinceCheck_ = true;    // the program ran since then
  MachineTime nextShowAllowed_ = 0;  // wall time
  Picture picture_;
};

}  // namespace zdn

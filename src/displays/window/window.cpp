// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>

#include "displays/render/renderer.h"
#include "displays/window/window_connection.h"
#include "displays/window/window_decorations.h"
#include "displays/window/window_display.h"
#include "displays/window/window_keys.h"
#include "displays/window/window_wayland.h"
#include "machine/dos/cp437.h"
#include "machine/dos/exit_chain.h"
#include "machine/seam/ending_signals.h"
#include "machine/seam/host_output.h"

namespace zdn {
namespace {

// How long input may wait unread while the program runs through short waits.
constexpr MachineTime kPumpInterval = Milliseconds(2);
// SDL sleeps in whole milliseconds; shorter rests sleep without looking at input.
constexpr MachineTime kShortestEventWait = Milliseconds(1);
constexpr MachineTime kLongestEventWait = Milliseconds(1000);

// The terminal the program was started from, for the last page's rows; -1 without one.
int OpenTerminal(const std::filesystem::path& terminal) {
  if (terminal.empty()) return -1;
  return ::open(terminal.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_APPEND);
}

}  // namespace

std::unique_ptr<WindowDisplay> WindowDisplay::Open(WindowFailure& failure,
                                                   WindowSettings settings) {
  // SDL's own handlers would make Ctrl+C at the starting terminal a close; the display takes it
  // as Ctrl+Break itself (window_interrupt.h). The screen saver may still start while the
  // program waits for a key.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Only window systems: SDL would otherwise go on to the console's own framebuffer (kmsdrm),
  // taking the physical screen from whoever uses it, when there is no desktop. Without a
  // runtime folder no Wayland compositor can be reached, and asking for one only prints a
  // complaint on the terminal.
  if (std::getenv("SDL_VIDEODRIVER") == nullptr)
    SDL_SetHint(SDL_HINT_VIDEODRIVER,
                std::getenv("XDG_RUNTIME_DIR") == nullptr ? "x11" : "x11,wayland");
  std::unique_ptr<WindowDisplay> display(new WindowDisplay(std::move(settings)));
  display->suspend_.Take();  // before SDL starts a thread
  if (WantsOwnWaylandWindow(GraphicsCardAvailable())) {
    auto own = std::make_unique<WaylandWindow>();
    if (own->Open(display->settings_.scaling).empty()) {
      display->wayland_ = std::move(own);
      display->system_ = display->wayland_.get();
      return display;
    }
  }
  LeaveOutDecorationsWithoutAPlugin();
  // The threads SDL and the graphics driver start now take the mask they are started with:
  // with every ending signal blocked, such a signal always goes to the program's own thread,
  // which holds it off while the application file is written under its temporary name.
  std::optional<EndingSignalsHeld> heldForThreads(std::in_place);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::string reason = SDL_GetError();
    failure.message =
        "no display for a window (" + (reason.empty() ? std::string("none found") : reason) + ")";
    failure.noVideoDisplay = true;
    return nullptr;
  }
  // SDL falls back on drivers that draw into memory, which nobody would see.
  const char* driverName = SDL_GetCurrentVideoDriver();
  const std::string_view driver = driverName != nullptr ? driverName : "";
  if (driver == "offscreen" || driver == "dummy") {
    failure.message = "no display for a window";
    failure.noVideoDisplay = true;
    return nullptr;
  }
  failure.message = display->screen_.Open(display->settings_.scaling);
  if (!failure.message.empty()) return nullptr;
  WatchConnection(display->screen_.Window());
  display->x11Events_.Open(display->screen_.Window());
  heldForThreads.reset();
  return display;
}

WindowDisplay::~WindowDisplay() {
  suspend_.Release();
  // On a lost connection every call to the window system would hang or fail; the process
  // ends soon.
  if (ConnectionLost()) {
    system_->Abandon();
    return;
  }
  system_->Close();
  if (wayland_ != nullptr) return;  // SDL's video never started
  // After a run, SDL's video stays up until the process ends: shutting it down puts Xlib's own
  // error handler back, which ends the process with status 1 on a late reply about the window
  // just destroyed (SDL wakes its event wait through a second connection aimed at it).
  if (!started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowDisplay::Start(Machine& machine) {
  started_ = true;
  system_->Reveal();
  // SDL's own wait is woken by an event of the display's own.
  if (const std::uint32_t event = SDL_RegisterEvents(1);
      wayland_ == nullptr && event != static_cast<std::uint32_t>(-1))
    suspendEvent_ = event;
  suspend_.Arm([this] {
    // On the suspend watch's thread: whichever wait sleeps is woken.
    wait_.Wake();
    SDL_Event wake{};
    wake.type = suspendEvent_;
    if (suspendEvent_ != 0) SDL_PushEvent(&wake);
  });
  interrupt_.Take();  // after the banner, whose line takes Ctrl+C itself
  PumpEvents(machine);
}

void WindowDisplay::Stop(const Machine& machine) {
  if (stopped_) return;
  stopped_ = true;
  suspend_.Release();
  interrupt_.Release();
  if (ConnectionLost()) return;
  const int terminal = started_ ? OpenTerminal(settings_.terminal) : -1;
  if (terminal < 0 && started_ && !ended_) StayUntilKeyOrClose(machine);
  system_->Close();
  if (terminal >= 0) {
    WriteAll(terminal, PageTextUpToCursor(machine));
    ::close(terminal);
  }
}

void WindowDisplay::StayUntilKeyOrClose(const Machine& machine) {
  RenderMachine(machine, picture_);
  system_->Damaged();
  system_->Show(picture_);
  while (!ConnectionLost()) {
    if (!WaitForEvent(kNever)) continue;
    SDL_Event event;
    while (!ConnectionLost() && NextEvent(event)) {
      switch (event.type) {
        case SDL_QUIT:
        case SDL_KEYDOWN:
          return;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
          if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) system_->OutputChanged();
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED) system_->Damaged();
          break;
        default:
          break;
      }
    }
    system_->Show(picture_, Box{});  // the picture stays as it is
  }
}

bool WindowDisplay::WaitForEvent(MachineTime timeout) {
  if (wayland_ != nullptr) {
    const bool came = wayland_->Wait(wait_, timeout);
    if (came) wayland_->ReadEvents();
    return came;
  }
  if (x11Events_.IsOpen()) {
    const bool came = x11Events_.Pending() || wait_.Wait(x11Events_.Connection(), timeout);
    if (came && !ConnectionLost()) SDL_PumpEvents();
    return came;
  }
  const int milliseconds =
      timeout < kNever ? static_cast<int>((timeout + Milliseconds(1) - 1) / Milliseconds(1)) : -1;
  SDL_WaitEventTimeout(nullptr, milliseconds);
  return true;
}

bool WindowDisplay::NextEvent(SDL_Event& event) {
  if (wayland_ != nullptr) return wayland_->NextEvent(event);
  if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) return false;
  // SDL tells of a Wayland compositor gone as a quit.
  if (event.type == SDL_QUIT) CheckWaylandConnection(screen_.Window());
  return true;
}

void WindowDisplay::Poll(Machine& machine) {
  looks_.ProgramRan();
  // The program looks for a key several times a step: the window system is asked at most
  // once in a while, as during short waits.
  if (machine.clock.WallNow() - lastPump_ >= kPumpInterval) PumpEvents(machine);
  // The picture is looked at when the program waits, never between its steps, so a half-made
  // change (the spinner's cursor stepped back onto the glyph it is about to replace) never
  // shows.
}

void WindowDisplay::RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) {
  looks_.ProgramRan();
  bool pumpNow = false;
  bool justRead = false;  // by the last wait
  bool slept = false;
  while (true) {
    const MachineTime wall = machine.clock.WallNow();
    machine.clock.AdvanceTo(std::min(wall, deadline));
    if (pumpNow || wall - lastPump_ >= kPumpInterval) PumpEvents(machine, justRead);
    if (wakeOnInput && (machine.keyboard.HasCode() || machine.keyboard.BreakRequested())) return;
    // Woken at the deadline, the program goes on at once and changes the picture at the same
    // moment (the spinner's next glyph): what it shows then is looked at when it waits next,
    // without a second wake a frame later.
    if (wall >= deadline && slept) return;
    const MachineTime lookAgain = ShowIfDue(machine);
    if (ConnectionLost()) PumpEvents(machine);
    if (wall >= deadline) return;

    const MachineTime rest = std::min(deadline, lookAgain) - machine.clock.WallNow();
    pumpNow = justRead = false;
    if (rest <= 0) continue;
    slept = true;
    if (rest < kShortestEventWait) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(rest));
    } else if (WaitForEvent(std::min(rest, kLongestEventWait))) {
      pumpNow = justRead = true;
    } else {
      lastPump_ = machine.clock.WallNow();  // nothing came in: nothing to look at
    }
  }
}

void WindowDisplay::PumpEvents(Machine& machine, bool justRead) {
  lastPump_ = machine.clock.WallNow();
  // Each look at the window system's connection is a few system calls: once is enough, and on
  // X11 only when something came in.
  if (!justRead && !ConnectionLost()) {
    if (wayland_ != nullptr)
      wayland_->ReadEvents();
    else if (x11Events_.Pending())
      SDL_PumpEvents();
  }
  SDL_Event event;
  while (!ConnectionLost() && NextEvent(event)) HandleEvent(machine, event);
  if (ConnectionLost()) End(kDisplayLostExitCode, std::string(LostConnectionLine()));
  // A close has no counterpart on DOS: it ends the run at once, whatever the program is doing.
  if (closeRequested_) End(kBreakExitCode, {});
  if (interrupt_.Typed()) machine.keyboard.RequestBreak();
  if (suspend_.StopIfRequested(machine.clock)) {
    lastPump_ = machine.clock.WallNow();
    system_->Damaged();
  }
}

void WindowDisplay::End(int code, std::string line) {
  ended_ = true;
  EndRun(code, std::move(line));
}

void WindowDisplay::HandleEvent(Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      if (!ConnectionLost()) closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != system_->WindowId()) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closeRequested_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          system_->OutputChanged();
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
          system_->Damaged();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& pressed = event.key.keysym;
      textHeldBack_ = HoldsBackText(pressed.mod);
      const WindowKey key = MapKeyDown(pressed.scancode, pressed.sym, pressed.mod);
      switch (key.kind) {
        case WindowKey::Kind::Key:
          machine.keyboard.Push(key.key);
          break;
        case WindowKey::Kind::Break:
          machine.keyboard.RequestBreak();
          break;
        case WindowKey::Kind::ToggleFullScreen:
          if (event.key.repeat == 0) system_->ToggleFullScreen();
          break;
        case WindowKey::Kind::None:
          break;
      }
      break;
    }
    case SDL_TEXTINPUT:
      // The letter a layout puts on a key pressed with Ctrl or Alt (a Cyrillic one, say) is
      // no text: the key press made its own code.
      if (textHeldBack_) break;
      for (const char code : TypedCodes(event.text.text))
        machine.keyboard.Push(KeyStroke::Character(static_cast<std::uint8_t>(code)));
      break;
    default:
      break;
  }
}

MachineTime WindowDisplay::ShowIfDue(Machine& machine) {
  const MachineTime now = machine.clock.Now();
  const bool forced = system_->PresentDue();
  if (looks_.LookedInFrameOf(now) && !forced) return looks_.Next(now, shown_);
  // Never more often than the monitor shows pictures; with vsync a present waits for it.
  const MachineTime wall = machine.clock.WallNow();
  if (wall < nextShowAllowed_) return nextShowAllowed_;
  looks_.Looked(now);
  const std::optional<Box> changed = shown_.Changes(machine, now);
  if (forced || changed) {
    // Only the rows that changed are drawn anew: a turn of the spinner is a cell, not the
    // screen.
    if (forced)
      RenderMachine(machine, picture_);
    else
      RenderMachine(machine, picture_, *changed);
    system_->Show(picture_, forced ? std::nullopt : changed);
    shown_.Remember(machine);
    nextShowAllowed_ = machine.clock.WallNow() + system_->RefreshPeriod() * 7 / 8;
  }
  return looks_.Next(now, shown_);
}

std::unique_ptr<Display> MakeWindowDisplay(WindowFailure& failure, WindowSettings settings) {
  return WindowDisplay::Open(failure, std::move(settings));
}

}  // namespace zdn

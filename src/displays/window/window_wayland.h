// SPDX-License-Identifier: MIT
// The program's own window on Wayland, for a desktop without a graphics card. SDL's Wayland
// driver loads OpenGL for every window, emulated on the processor without a graphics card (the
// process then holds about 78 MB, most of it the compiler behind the emulation), although the
// picture goes through shared memory anyway. This window speaks to the compositor itself:
// xdg-shell for the window (title, size, full screen, close), framed by libdecor where its
// plugin is installed (the compositor's own title bar where it draws one, else libdecor's) and
// by the compositor alone where it is not, shared memory for the picture
// (window_wayland_buffers.h), the seat's keyboard for keys (window_wayland_keyboard.h). It
// looks and behaves as SDL's window does: the same scaling and layout, Alt+Enter for full
// screen, the same key events.
#pragma once

#include <SDL.h>

#include <deque>
#include <memory>
#include <string>

#include "displays/render/picture_scaler.h"
#include "displays/render/scale.h"
#include "displays/window/window_system.h"
#include "displays/window/window_wait.h"
#include "displays/window/window_wayland_buffers.h"
#include "displays/window/window_wayland_keyboard.h"

struct libdecor;
struct libdecor_configuration;
struct libdecor_frame;
struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;

namespace zdn {

// Whether the window should be the program's own Wayland window rather than SDL's: on
// Wayland (WAYLAND_DISPLAY set, and no X display that SDL would take first, unless
// SDL_VIDEODRIVER asks for wayland), without a graphics card.
bool WantsOwnWaylandWindow(bool graphicsCard);

class WaylandWindow final : public WindowSystem {
 public:
  WaylandWindow() = default;
  WaylandWindow(const WaylandWindow&) = delete;
  WaylandWindow& operator=(const WaylandWindow&) = delete;
  ~WaylandWindow() override { Close(); }

  // Connects to the compositor; an empty string, or why there is no window here (SDL's then
  // gets its turn).
  std::string Open(Scaling scaling);

  void Reveal() override;
  void Close() override;
  void Abandon() override;
  std::uint32_t WindowId() const override { return kWindowId; }
  void ToggleFullScreen() override;
  void OutputChanged() override { layoutDue_ = true; }
  void Damaged() override { presentDue_ = true; }
  bool PresentDue() const override { return presentDue_ || layoutDue_; }
  void Show(const Picture& picture, std::optional<Box> changed = std::nullopt) override;
  std::int64_t RefreshPeriod() const override { return refreshPeriod_; }

  // Reads what the compositor sent, without waiting.
  void ReadEvents();
  // Sleeps until the compositor says something, the held key repeats, `wait` is woken or
  // `timeout` has passed; false when nothing came.
  bool Wait(ConnectionWait& wait, MachineTime timeout);
  // The next event for the window display, as SDL would give it.
  bool NextEvent(SDL_Event& event);

  // Called by libwayland.
  void Announced(wl_registry* registry, std::uint32_t name, const char* interface,
                 std::uint32_t version);
  void OutputMode(std::uint32_t flags, int width, int height, int refresh);
  void ToplevelConfigure(int width, int height, const wl_array* states);
  void SurfaceConfigure(std::uint32_t serial);
  // Called by libdecor, in place of the two above, where it frames the window.
  void FrameConfigure(libdecor_configuration* configuration);
  void FrameCommit();
  void CloseRequested();
  void SeatCapabilities(std::uint32_t capabilities);
  void Ping(std::uint32_t serial);

 private:
  static constexpr std::uint32_t kWindowId = 1;
  // The desktop entry's name: the compositor shows its icon.
  static constexpr const char* kAppId = "zdnapp";
  // After any call that talks to the compositor: marks the connection lost once it broke.
  bool Check(int result);
  void Layout(const Picture& picture);
  void Queue(std::uint8_t windowEvent);
  // The window is asked to be `width` x `height` (0 for its own choice) and full screen,
  // maximised or neither.
  void Configured(int width, int height, bool fullScreen, bool maximised);
  // The toplevel without libdecor: xdg-shell, and xdg-decoration where the compositor offers it.
  void MakeToplevel();
  // The toplevel with libdecor's frame; false where libdecor cannot be had.
  bool MakeFrame();
  // The window's toplevel, libdecor's or its own; null before Reveal.
  xdg_toplevel* Toplevel() const;

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  xdg_wm_base* shell_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_output* output_ = nullptr;
  wl_surface* surface_ = nullptr;
  xdg_surface* shellSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  // Where libdecor frames the window: its title bar where the compositor draws none (Weston,
  // GNOME), the compositor's own where it offers one.
  libdecor* decor_ = nullptr;
  libdecor_frame* frame_ = nullptr;
  // Without libdecor: where the compositor draws a title bar and borders when asked (KDE,
  // wlroots).
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  std::unique_ptr<WaylandBuffers> buffers_;
  std::unique_ptr<WaylandKeyboard> keyboard_;
  std::deque<SDL_Event> events_;  // the window's own: a close

  int outputWidth_ = 0, outputHeight_ = 0;  // the monitor's mode, for the first size
  int width_ = 0, height_ = 0;              // the window's size now
  int plainWidth_ = 0, plainHeight_ = 0;    // as a plain window, neither full screen nor maximised
  int maximisedWidth_ = 0, maximisedHeight_ = 0;  // as a maximised one, not full screen
  int configuredWidth_ = 0, configuredHeight_ = 0;
  bool configured_ = false;
  bool fullScreen_ = false, maximised_ = false, pendingFullScreen_ = false,
       pendingMaximised_ = false;
  bool maximisedBeforeFullScreen_ = false;

  Viewport view_;
  Scaling scaling_ = Scaling::Sharp;
  PictureScaler scaler_;
  bool revealed_ = false;
  bool drawnNothing_ = true;
  bool layoutDue_ = true;
  bool presentDue_ = true;
  std::int64_t refreshPeriod_ = 1'000'000'000 / 60;
};

}  // namespace zdn

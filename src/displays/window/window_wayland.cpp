// SPDX-License-Identifier: MIT
#include "displays/window/window_wayland.h"

#include <libdecor.h>
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "displays/window/window_connection.h"
#include "displays/window/window_decorations.h"
#include "displays/window/window_screen.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace zdn {
namespace {

WaylandWindow& Of(void* data) {
  return *static_cast<WaylandWindow*>(data);
}

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  Of(data).Announced(registry, name, interface, version);
}
void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

void OnPing(void* data, xdg_wm_base*, std::uint32_t serial) {
  Of(data).Ping(serial);
}
constexpr xdg_wm_base_listener kShellListener{OnPing};

void OnSurfaceConfigure(void* data, xdg_surface*, std::uint32_t serial) {
  Of(data).SurfaceConfigure(serial);
}
constexpr xdg_surface_listener kShellSurfaceListener{OnSurfaceConfigure};

void OnToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                         wl_array* states) {
  Of(data).ToplevelConfigure(width, height, states);
}
void OnToplevelClose(void* data, xdg_toplevel*) {
  Of(data).CloseRequested();
}
constexpr xdg_toplevel_listener kToplevelListener{OnToplevelConfigure, OnToplevelClose};

// libdecor's errors are a compositor without xdg-shell, which Open has turned away already,
// and a size it was not given, which Configured never gives: nothing to do but go on.
void OnDecorError(libdecor*, libdecor_error, const char*) {}
// libdecor's listeners end in reserved fields, left empty; libdecor keeps the pointer.
libdecor_interface* DecorListener() {
  static libdecor_interface listener = [] {
    libdecor_interface made{};
    made.error = OnDecorError;
    return made;
  }();
  return &listener;
}

void OnFrameConfigure(libdecor_frame*, libdecor_configuration* configuration, void* data) {
  Of(data).FrameConfigure(configuration);
}
void OnFrameClose(libdecor_frame*, void* data) {
  Of(data).CloseRequested();
}
void OnFrameCommit(libdecor_frame*, void* data) {
  Of(data).FrameCommit();
}
// The window opens no popups.
void OnDismissPopup(libdecor_frame*, const char*, void*) {}
libdecor_frame_interface* FrameListener() {
  static libdecor_frame_interface listener = [] {
    libdecor_frame_interface made{};
    made.configure = OnFrameConfigure;
    made.close = OnFrameClose;
    made.commit = OnFrameCommit;
    made.dismiss_popup = OnDismissPopup;
    return made;
  }();
  return &listener;
}

void OnCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
  Of(data).SeatCapabilities(capabilities);
}
void OnSeatName(void*, wl_seat*, const char*) {}
constexpr wl_seat_listener kSeatListener{OnCapabilities, OnSeatName};

void OnGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t) {}
void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t refresh) {
  Of(data).OutputMode(flags, width, height, refresh);
}
void OnOutputDone(void*, wl_output*) {}
void OnOutputScale(void*, wl_output*, std::int32_t) {}
constexpr wl_output_listener kOutputListener{OnGeometry, OnMode, OnOutputDone, OnOutputScale};

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool WantsOwnWaylandWindow(bool graphicsCard) {
  if (graphicsCard || !Set("WAYLAND_DISPLAY") || !Set("XDG_RUNTIME_DIR")) return false;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr) return std::string_view(driver) == "wayland";
  // SDL takes an X display first (XWayland, where the session has it): so does the program.
  return !Set("DISPLAY");
}

std::string WaylandWindow::Open(Scaling scaling) {
  scaling_ = scaling;
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) return "cannot reach the Wayland compositor";
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // The globals, then what they announce on binding (the monitor's mode, the seat's keyboard).
  if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0)
    return "the Wayland compositor did not answer";
  if (compositor_ == nullptr || shell_ == nullptr)
    return "the Wayland compositor offers no desktop windows (xdg-shell)";
  // libdecor draws the title bar where the compositor draws none, and asks for the
  // compositor's where it does; without its plugin it would only complain on the standard
  // error and draw none either.
  if (LibdecorMayFrame()) decor_ = libdecor_new(display_, DecorListener());
  if (decor_ != nullptr && decorations_ != nullptr) {
    zxdg_decoration_manager_v1_destroy(decorations_);  // libdecor's own binding asks for them
    decorations_ = nullptr;
  }
  surface_ = wl_compositor_create_surface(compositor_);
  buffers_ = std::make_unique<WaylandBuffers>();
  if (surface_ == nullptr || !buffers_->Open(display_, surface_))
    return "the Wayland compositor offers no shared memory";
  // As SDL's window: the largest whole multiple of 640 x 480 that fits the monitor.
  const SDL_Rect place = FirstWindowPlace(
      {0, 0, outputWidth_ > 0 ? outputWidth_ : 640, outputHeight_ > 0 ? outputHeight_ : 480});
  width_ = plainWidth_ = place.w;
  height_ = plainHeight_ = place.h;
  NameWaylandDisplay();
  return {};
}

void WaylandWindow::Announced(wl_registry* registry, std::uint32_t name, const char* interface,
                              std::uint32_t version) {
  const std::string_view what(interface);
  if (what == wl_compositor_interface.name && compositor_ == nullptr) {
    // Version 4 damages the buffer's dots rather than the surface's.
    compositor_ = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, 4u)));
  } else if (what == xdg_wm_base_interface.name && shell_ == nullptr) {
    shell_ = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(shell_, &kShellListener, this);
  } else if (what == wl_seat_interface.name && seat_ == nullptr) {
    // Version 4 tells the keys' repeat rate.
    seat_ = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 4u)));
    wl_seat_add_listener(seat_, &kSeatListener, this);
  } else if (what == zxdg_decoration_manager_v1_interface.name && decorations_ == nullptr) {
    decorations_ = static_cast<zxdg_decoration_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
  } else if (what == wl_output_interface.name && output_ == nullptr) {
    output_ = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
    wl_output_add_listener(output_, &kOutputListener, this);
  }
}

void WaylandWindow::OutputMode(std::uint32_t flags, int width, int height, int refresh) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  outputWidth_ = width;
  outputHeight_ = height;
  if (refresh > 0) refreshPeriod_ = 1'000'000'000'000LL / refresh;  // refresh is in mHz
}

void WaylandWindow::SeatCapabilities(std::uint32_t capabilities) {
  const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (hasKeyboard && keyboard_ == nullptr) {
    keyboard_ = std::make_unique<WaylandKeyboard>(kWindowId);
    keyboard_->Take(wl_seat_get_keyboard(seat_));
  } else if (!hasKeyboard) {
    keyboard_.reset();
  }
}

void WaylandWindow::Ping(std::uint32_t serial) {
  xdg_wm_base_pong(shell_, serial);
}

void WaylandWindow::ToplevelConfigure(int width, int height, const wl_array* states) {
  configuredWidth_ = width;
  configuredHeight_ = height;
  pendingFullScreen_ = pendingMaximised_ = false;
  const auto* state = static_cast<const std::uint32_t*>(states->data);
  for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
    if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) pendingFullScreen_ = true;
    if (state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED) pendingMaximised_ = true;
  }
}

void WaylandWindow::SurfaceConfigure(std::uint32_t serial) {
  xdg_surface_ack_configure(shellSurface_, serial);
  Configured(configuredWidth_, configuredHeight_, pendingFullScreen_, pendingMaximised_);
}

void WaylandWindow::FrameConfigure(libdecor_configuration* configuration) {
  int width = 0, height = 0;
  if (!libdecor_configuration_get_content_size(configuration, frame_, &width, &height))
    width = height = 0;
  libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
  libdecor_configuration_get_window_state(configuration, &state);
  const bool fullScreen = (state & LIBDECOR_WINDOW_STATE_FULLSCREEN) != 0;
  const bool maximised = (state & LIBDECOR_WINDOW_STATE_MAXIMIZED) != 0;
  // libdecor 0.1 sizes the configure that ends full screen as if its frame were still hidden:
  // a maximised window of that size is a title bar too tall, and Weston ends the connection
  // over it. Back from full screen the window takes the size it last had in that state.
  if (fullScreen_ && !fullScreen && (!maximised || maximisedWidth_ > 0)) width = height = 0;
  Configured(width, height, fullScreen, maximised);
  // Answers the configure, with the picture's size for libdecor to frame.
  libdecor_state* size = libdecor_state_new(width_, height_);
  libdecor_frame_commit(frame_, size, configuration);
  libdecor_state_free(size);
}

void WaylandWindow::FrameCommit() {
  // The frame's parts change with the window's own commit.
  wl_surface_commit(surface_);
}

void WaylandWindow::Configured(int width, int height, bool fullScreen, bool maximised) {
  configured_ = true;
  fullScreen_ = fullScreen;
  maximised_ = maximised;
  // A size of 0 leaves it to the window: the size it last had as a plain window, or as a
  // maximised one.
  const bool plain = !fullScreen_ && !maximised_;
  const bool maximisedOnly = maximised_ && !fullScreen_;
  if (width <= 0 || height <= 0) {
    const bool maximisedKnown = maximisedOnly && maximisedWidth_ > 0;
    width = plain ? plainWidth_ : maximisedKnown ? maximisedWidth_ : width_;
    height = plain ? plainHeight_ : maximisedKnown ? maximisedHeight_ : height_;
  }
  if (plain) plainWidth_ = width, plainHeight_ = height;
  if (maximisedOnly) maximisedWidth_ = width, maximisedHeight_ = height;
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    layoutDue_ = true;
  }
  // Every configure is answered with a picture.
  presentDue_ = true;
}

void WaylandWindow::CloseRequested() {
  Queue(SDL_WINDOWEVENT_CLOSE);
}

void WaylandWindow::Queue(std::uint8_t windowEvent) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = kWindowId;
  event.window.event = windowEvent;
  if (events_.size() < 16) events_.push_back(event);
}

bool WaylandWindow::Check(int result) {
  if (result >= 0 && (display_ == nullptr || wl_display_get_error(display_) == 0)) return true;
  MarkConnectionLost();
  return false;
}

void WaylandWindow::Reveal() {
  if (display_ == nullptr || Toplevel() != nullptr) return;
  if (decor_ == nullptr || !MakeFrame()) MakeToplevel();
  // A picture may be attached only once the first configure is answered.
  while (!configured_ && Check(wl_display_dispatch(display_))) {
  }
  revealed_ = true;
  presentDue_ = true;
}

bool WaylandWindow::MakeFrame() {
  frame_ = libdecor_decorate(decor_, surface_, FrameListener(), this);
  if (frame_ == nullptr) return false;
  libdecor_frame_set_title(frame_, kWindowTitle);
  libdecor_frame_set_app_id(frame_, kAppId);
  libdecor_frame_map(frame_);
  return true;
}

void WaylandWindow::MakeToplevel() {
  shellSurface_ = xdg_wm_base_get_xdg_surface(shell_, surface_);
  xdg_surface_add_listener(shellSurface_, &kShellSurfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(shellSurface_);
  xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
  xdg_toplevel_set_title(toplevel_, kWindowTitle);
  xdg_toplevel_set_app_id(toplevel_, kAppId);
  if (decorations_ != nullptr) {
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations_, toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  wl_surface_commit(surface_);
}

xdg_toplevel* WaylandWindow::Toplevel() const {
  return frame_ != nullptr ? libdecor_frame_get_xdg_toplevel(frame_) : toplevel_;
}

void WaylandWindow::Close() {
  if (display_ == nullptr) return;
  keyboard_.reset();
  buffers_.reset();  // before the surface they are attached to
  if (frame_ != nullptr) libdecor_frame_unref(frame_);
  if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
  if (decorations_ != nullptr) zxdg_decoration_manager_v1_destroy(decorations_);
  if (toplevel_ != nullptr) xdg_toplevel_destroy(toplevel_);
  if (shellSurface_ != nullptr) xdg_surface_destroy(shellSurface_);
  if (surface_ != nullptr) wl_surface_destroy(surface_);
  if (decor_ != nullptr) libdecor_unref(decor_);
  if (output_ != nullptr) wl_output_destroy(output_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (shell_ != nullptr) xdg_wm_base_destroy(shell_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
  frame_ = nullptr, decor_ = nullptr, decoration_ = nullptr, decorations_ = nullptr;
  toplevel_ = nullptr, shellSurface_ = nullptr, surface_ = nullptr, output_ = nullptr;
  seat_ = nullptr, shell_ = nullptr, compositor_ = nullptr, registry_ = nullptr;
  display_ = nullptr;
  revealed_ = false;
}

void WaylandWindow::Abandon() {
  // The proxies of a lost connection are left to the end of the process.
  if (buffers_ != nullptr) buffers_->Abandon();
  buffers_.reset();
  keyboard_.reset();
  display_ = nullptr;
  revealed_ = false;
}

void WaylandWindow::ToggleFullScreen() {
  // libdecor asks the compositor for states as the window itself would: on the toplevel.
  xdg_toplevel* toplevel = Toplevel();
  if (toplevel == nullptr) return;
  if (fullScreen_) {
    xdg_toplevel_unset_fullscreen(toplevel);
    // Back as it was: a maximised window comes back maximised.
    if (maximisedBeforeFullScreen_) xdg_toplevel_set_maximized(toplevel);
  } else {
    maximisedBeforeFullScreen_ = maximised_;
    xdg_toplevel_set_fullscreen(toplevel, nullptr);
  }
  Check(wl_display_flush(display_));
}

void WaylandWindow::Layout(const Picture& picture) {
  if (!buffers_->Resize(width_, height_)) return;
  view_ = FitFourByThree(width_, height_);
  scaler_ = PictureScaler(picture.width, picture.height, view_.width, view_.height, scaling_);
  drawnNothing_ = true;
  layoutDue_ = false;
  presentDue_ = true;
}

void WaylandWindow::Show(const Picture& picture, std::optional<Box> changed) {
  if (display_ == nullptr || !revealed_ || ConnectionLost()) return;
  if (layoutDue_ || picture.width != scaler_.sourceWidth() ||
      picture.height != scaler_.sourceHeight())
    Layout(picture);
  if (layoutDue_) return;  // no memory for the buffers now; try again next time
  const Box whole{0, 0, picture.width, picture.height};
  Box area = changed.value_or(whole);
  // A buffer once handed to the compositor is not its to show again: a present draws.
  if (drawnNothing_ || presentDue_) area = whole;
  if (area.width <= 0 || area.height <= 0) return;
  if (!buffers_->Draw(scaler_, view_, picture, area)) {
    layoutDue_ = true;
    return;
  }
  const Box drawn = scaler_.Showing(area);
  if (drawnNothing_ || presentDue_)
    buffers_->Present({0, 0, width_, height_});
  else
    buffers_->Present({view_.x + drawn.x, view_.y + drawn.y, drawn.width, drawn.height});
  drawnNothing_ = false;
  presentDue_ = false;
  Check(0);
}

void WaylandWindow::ReadEvents() {
  if (display_ == nullptr || ConnectionLost()) return;
  while (wl_display_prepare_read(display_) != 0)
    if (!Check(wl_display_dispatch_pending(display_))) return;
  if (!Check(wl_display_flush(display_) < 0 && errno != EAGAIN ? -1 : 0)) {
    wl_display_cancel_read(display_);
    return;
  }
  // Reads what has come without waiting, then hands it to the listeners.
  pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
  if (::poll(&ready, 1, 0) > 0) {
    if (!Check(wl_display_read_events(display_))) return;
  } else {
    wl_display_cancel_read(display_);
  }
  Check(wl_display_dispatch_pending(display_));
}

bool WaylandWindow::Wait(ConnectionWait& wait, MachineTime timeout) {
  if (display_ == nullptr || ConnectionLost()) return true;
  if (!events_.empty()) return true;
  while (wl_display_prepare_read(display_) != 0)
    if (!Check(wl_display_dispatch_pending(display_))) return true;
  wl_display_flush(display_);
  const MachineTime untilRepeat =
      keyboard_ != nullptr ? keyboard_->UntilRepeat(MonotonicNow()) : kNever;
  const bool came = wait.Wait(wl_display_get_fd(display_), std::min(timeout, untilRepeat));
  wl_display_cancel_read(display_);
  return came || untilRepeat <= timeout;
}

bool WaylandWindow::NextEvent(SDL_Event& event) {
  if (!events_.empty()) {
    event = events_.front();
    events_.pop_front();
    return true;
  }
  return keyboard_ != nullptr && keyboard_->NextEvent(event, MonotonicNow());
}

}  // namespace zdn

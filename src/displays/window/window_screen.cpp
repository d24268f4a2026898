// SPDX-License-Identifier: MIT
#include "displays/window/window_screen.h"

#include <SDL_syswm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "displays/window/window_icon.h"

namespace zdn {
namespace {

// Puts the machine's picture on an SDL window in one of three ways, chosen once in Open: a
// renderer with a texture, shared memory on a Wayland surface, or the window's own surface.
// Whether `renderer_` or `wayland_` is set records the choice, and Layout, Draw and Present branch
// on it. Show takes a picture through these three in that order, with Layout run only when the
// output or the picture's size has changed. The flags `layoutDue_` and `presentDue_` carry work
// from window events, and from attempts that failed, to the next Show.
constexpr int kUnitWidth = 640, kUnitHeight = 480;
// Room for the frame a window manager puts round the window (title bar and borders), which is
// known only once the window is on show.
constexpr int kFrameWidth = 16, kFrameHeight = 64;

// Stays a centred 640 x 480 where the desktop's usable area is unknown. The window is made hidden,
// so an attempt that Open gives up is not seen.
SDL_Window* MakeWindow() {
  SDL_Rect usable{};
  SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                 kUnitWidth, kUnitHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
    place = FirstWindowPlace(usable);
  return SDL_CreateWindow(kWindowTitle, place.x, place.y, place.w, place.h,
                          SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
}

std::string DriverName() {
  const char* name = SDL_GetCurrentVideoDriver();
  return name != nullptr ? name : "video";
}

// Whether the renderer's OpenGL is drawn by the processor (Mesa's llvmpipe and kin).
bool EmulatedOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::string_view(info.name).substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  // glGetString needs a current OpenGL context, so this has to run on the thread that has just
  // made the renderer.
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string_view renderer_name(reinterpret_cast<const char*>(name));
  for (const std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (renderer_name.find(soft) != std::string_view::npos) return true;
  return false;
}

}  // namespace

bool GraphicsCardAvailable() {
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (software != nullptr && *software != '\0' && std::string_view(software) != "0") return false;
  std::error_code error;
  // With the error code, a missing /dev/dri gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") && ::access(entry.path().c_str(), R_OK | W_OK) == 0)
      return true;
  }
  return false;
}

SDL_Rect FirstWindowPlace(const SDL_Rect& usable) {
  const int room = std::max(usable.w - kFrameWidth, 1);
  const int roomDown = std::max(usable.h - kFrameHeight, 1);
  // A usable area of 1920 x 1040 leaves room for 1904 x 976, so the scale is min(2, 2) = 2 and the
  // window 1280 x 960 at (320, 40). With 800 x 500 the room is 784 x 436, 436 / 480 rounds down to
  // 0, and the 4:3 fit below takes over.
  const int scale = std::min(room / kUnitWidth, roomDown / kUnitHeight);
  SDL_Rect place{0, 0, scale * kUnitWidth, scale * kUnitHeight};
  if (scale < 1) {
    const Viewport fit = FitFourByThree(room, roomDown);
    place.w = fit.width;
    place.h = fit.height;
  }
  place.x = usable.x + (usable.w - place.w) / 2;
  place.y = usable.y + std::max(0, (usable.h - place.h - kFrameHeight) / 2 + kFrameHeight / 2);
  return place;
}

// Each block runs only if `window_` is still null, so an attempt that fails has to destroy its
// window and clear the pointer to let the next one try. Failing to make a window at all ends Open
// at once, since the other ways need one too.
std::string WindowScreen::Open(Scaling scaling) {
  scaling_ = scaling;
  auto cannotOpen = [] { return std::string("cannot open a window: ") + SDL_GetError(); };
  if (GraphicsCardAvailable()) {
    window_ = MakeWindow();
    if (window_ == nullptr) return cannotOpen();
    if (!OpenRenderer()) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
  }
  if (window_ == nullptr && DriverName() == "wayland") {
    // Shared memory on the window SDL made. SDL still loads OpenGL for every Wayland window
    // (an EGL surface it never draws on here), but no context is made: no renderer's threads,
    // and no frame drawn whole for a changed cell.
    window_ = MakeWindow();
    if (window_ == nullptr) return cannotOpen();
    wayland_ = std::make_unique<WaylandBuffers>();
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads the version to learn which layout of the struct the caller was
    // built with, and fails without it.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_WAYLAND ||
        !wayland_->Open(info.info.wl.display, info.info.wl.surface)) {
      wayland_.reset();
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
  }
  if (window_ == nullptr) {
    // The window's own surface, straight to the window system without OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = MakeWindow();
    if (window_ == nullptr) return cannotOpen();
    // The first call makes the surface, so the hint has to be set by now.
    if (SDL_GetWindowSurface(window_) == nullptr) {
      // No surface without OpenGL on this driver: whatever renderer it has, emulated or not.
      SDL_DestroyWindow(window_);
      SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
      window_ = MakeWindow();
      if (window_ == nullptr) return cannotOpen();
      // Vsync is asked for first and given up if no renderer comes with it.
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
      if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
      if (renderer_ == nullptr)
        return "cannot draw in a window on the " + DriverName() + " display: " + SDL_GetError();
    }
  }
  SetWindowIcon(window_);
  SDL_DisplayMode mode{};
  // Nanoseconds per frame: 60 Hz gives 16,666,666. SDL reports 0 for an unknown rate, and then the
  // default stays.
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    refreshPeriod_ = 1'000'000'000 / mode.refresh_rate;
  return {};
}

// On failure `renderer_` is null again, so the caller has only the window to undo. An emulated
// OpenGL counts as a failure, because the ways that do without OpenGL cost less.
bool WindowScreen::OpenRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ != nullptr && !EmulatedOpenGl(renderer_)) return true;
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  return false;
}

// Show draws nothing until this has run. Text input is started because typed characters come as
// SDL's text events, and the present is marked due so that the next Show draws even if the picture
// has not changed.
void WindowScreen::Reveal() {
  if (window_ == nullptr) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  SDL_StartTextInput();
  revealed_ = true;
  presentDue_ = true;
}

// The texture goes before its renderer, and both before the window. The surface is only forgotten,
// as SDL frees it with the window. Clearing the pointers lets the destructor call this again after
// an explicit Close.
void WindowScreen::Close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  x11_.Close();
  x11Open_ = false;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  // The buffers outlive the surface they were attached to.
  wayland_.reset();
  revealed_ = false;
  texture_ = nullptr;
  renderer_ = nullptr;
  surface_ = nullptr;
  window_ = nullptr;
}

// Forgets SDL's objects without destroying them, so that the Close in the destructor finds none to
// hand to SDL. The Wayland buffers are told first, because the reset runs their destructor.
void WindowScreen::Abandon() {
  if (wayland_ != nullptr) wayland_->Abandon();
  x11_.Abandon();
  x11Open_ = false;
  wayland_.reset();
  texture_ = nullptr, renderer_ = nullptr, surface_ = nullptr, window_ = nullptr;
}

void WindowScreen::ToggleFullScreen() {
  if (window_ == nullptr) return;
  const std::uint32_t flags = SDL_GetWindowFlags(window_);
  if ((flags & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
    // Back as it was: a maximised window comes back maximised, not at its size before.
    if (maximisedBeforeFullScreen_) SDL_MaximizeWindow(window_);
  } else {
    // Has to be read from the flags taken before the switch, as it is what the way back goes by.
    maximisedBeforeFullScreen_ = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  layoutDue_ = true;
}

// An early return leaves `layoutDue_` set, which makes Show skip drawing and try the layout again
// next time.
void WindowScreen::Layout(const Picture& picture) {
  int outputWidth = 0, outputHeight = 0;
  if (renderer_ != nullptr) {
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  } else if (wayland_ != nullptr) {
    SDL_GetWindowSize(window_, &outputWidth, &outputHeight);
    if (!wayland_->Resize(outputWidth, outputHeight)) return;
  } else {
    // SDL's surface is no longer valid once the window's size changes, so it is fetched again at
    // each layout, and the X11 presenter is opened on the new one.
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return;
    x11Open_ = x11_.Open(window_, surface_);
    outputWidth = surface_->w;
    outputHeight = surface_->h;
    // Draw writes only inside the view, so the black around it has to be laid down here.
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  }
  const Viewport view = FitFourByThree(outputWidth, outputHeight);
  if (renderer_ != nullptr &&
      (texture_ == nullptr || view.width != view_.width || view.height != view_.height)) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 view.width, view.height);
    if (texture_ == nullptr) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  }
  view_ = view;
  scaler_ = PictureScaler(picture.width, picture.height, view.width, view.height, scaling_);
  // What was drawn at the old size is of no use now: this makes the next Show draw the whole
  // picture, whatever box it is given.
  drawnNothing_ = true;
  layoutDue_ = false;
  presentDue_ = true;
}

bool WindowScreen::Draw(const Picture& picture, Box area, Box& drawn) {
  drawn = scaler_.Showing(area);
  // A box that covers no shown dots is a success, so that Show still goes on to a present that is
  // due.
  if (drawn.width <= 0 || drawn.height <= 0) return true;
  if (wayland_ != nullptr) return wayland_->Draw(scaler_, view_, picture, area);
  if (renderer_ != nullptr) {
    const SDL_Rect box{drawn.x, drawn.y, drawn.width, drawn.height};
    void* pixels = nullptr;
    int pitch = 0;
    // Only the box is locked and `pixels` points at its corner, so no offset is added. The old
    // contents cannot be read back: the whole box has to be written. The pitch is in bytes, while
    // ScaleBox gets it in pixels.
    if (SDL_LockTexture(texture_, &box, &pixels, &pitch) != 0) return false;
    scaler_.ScaleBox(picture, area, static_cast<PackedRgb*>(pixels),
                     pitch / static_cast<int>(sizeof(PackedRgb)));
    SDL_UnlockTexture(texture_);
    return true;
  }
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
  const bool done = DrawOnSurface(picture, area, drawn);
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  return done;
}

bool WindowScreen::DrawOnSurface(const Picture& picture, Box area, const Box& drawn) {
  // Rows are counted by the pitch, which may be wider than the window's pixels, and columns by the
  // pixel size: at 4 bytes a pixel, a view at x = 240 and a box at x = 10 start 1000 bytes into
  // the row.
  auto* target = static_cast<std::uint8_t*>(surface_->pixels) +
                 static_cast<std::ptrdiff_t>(view_.y + drawn.y) * surface_->pitch +
                 static_cast<std::ptrdiff_t>(view_.x + drawn.x) * surface_->format->BytesPerPixel;
  if (surface_->format->format == SDL_PIXELFORMAT_RGB888) {
    scaler_.ScaleBox(picture, area, reinterpret_cast<PackedRgb*>(target),
                     surface_->pitch / static_cast<int>(sizeof(PackedRgb)));
    return true;
  }
  // The vector keeps its capacity when it shrinks, so small boxes after a large one allocate
  // nothing.
  converted_.resize(static_cast<std::size_t>(drawn.width) * static_cast<std::size_t>(drawn.height));
  scaler_.ScaleBox(picture, area, converted_.data(), drawn.width);
  return SDL_ConvertPixels(drawn.width, drawn.height, SDL_PIXELFORMAT_RGB888, converted_.data(),
                           drawn.width * static_cast<int>(sizeof(PackedRgb)),
                           surface_->format->format, target, surface_->pitch) == 0;
}

void WindowScreen::Show(const Picture& picture, std::optional<Box> changed) {
  if (window_ == nullptr || !revealed_) return;
  if (layoutDue_ || picture.width != scaler_.sourceWidth() ||
      picture.height != scaler_.sourceHeight())
    Layout(picture);
  if (layoutDue_) return;  // the window cannot be drawn on now; try again next time

  const Box whole{0, 0, picture.width, picture.height};
  Box area = changed.value_or(whole);
  // A buffer once handed to the compositor is not its to show again: a present draws.
  if (drawnNothing_ || (presentDue_ && wayland_ != nullptr)) area = whole;
  // An empty box still goes on when a present is due: a damaged window needs its picture again
  // though nothing in it changed.
  if ((area.width <= 0 || area.height <= 0) && !presentDue_) return;
  Box drawn;
  if (!Draw(picture, area, drawn)) {
    // The changed box would be lost otherwise, as the caller may not pass it again; a new layout
    // makes the next Show draw everything.
    layoutDue_ = true;
    return;
  }
  drawnNothing_ = false;
  Present(drawn);
  // Cleared only after Present, which reads it to choose between the whole window and the changed
  // box.
  presentDue_ = false;
}

void WindowScreen::Present(const Box& drawn) {
  if (renderer_ != nullptr) {
    // The back buffer's contents are undefined after a present, so each one clears it and copies
    // the whole texture, however small the changed box.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect target{view_.x, view_.y, view_.width, view_.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
  } else if (wayland_ != nullptr) {
    // A due present covers the whole window, the black round the view included; otherwise the box
    // is moved from the view's coordinates to the window's.
    if (presentDue_)
      wayland_->Present({0, 0, wayland_->Width(), wayland_->Height()});
    else
      wayland_->Present({view_.x + drawn.x, view_.y + drawn.y, drawn.width, drawn.height});
  } else if (presentDue_) {
    SDL_UpdateWindowSurface(window_);
  } else if (drawn.width > 0 && drawn.height > 0) {
    const SDL_Rect changed{view_.x + drawn.x, view_.y + drawn.y, drawn.width, drawn.height};
    if (x11Open_)
      x11_.Present(changed);
    else
      SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }
}

}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/window/window_screen.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "displays/window/window_icon.h"

namespace zdn {
namespace {

constexpr int kUnitWidth = 640, kUnitHeight = 480;
// Room for the frame a window manager puts round the window (title bar and borders), which is
// known only once the window is on show.
constexpr int kFrameWidth = 16, kFrameHeight = 64;

SDL_Window* MakeWindow() {
  SDL_Rect usable{};
  SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                 kUnitWidth, kUnitHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
    place = FirstWindowPlace(usable);
  return SDL_CreateWindow(kWindowTitle, place.x, place.y, place.w, place.h,
                          SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
}

// Whether a graphics card may draw OpenGL: a render node of the kernel's graphics driver that
// this user may open. Without one Mesa would only draw on the processor.
bool GraphicsCardAvailable() {
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (software != nullptr && *software != '\0' && std::string_view(software) != "0") return false;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") && ::access(entry.path().c_str(), R_OK | W_OK) == 0)
      return true;
  }
  return false;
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
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string_view renderer_name(reinterpret_cast<const char*>(name));
  for (const std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (renderer_name.find(soft) != std::string_view::npos) return true;
  return false;
}

// The first and one past the last row in which the pictures differ; equal pictures give an
// empty range.
std::pair<int, int> ChangedRows(const Picture& before, const Picture& after) {
  if (before.width != after.width || before.height != after.height) return {0, after.height};
  const std::size_t rowBytes = static_cast<std::size_t>(after.width) * sizeof(PackedRgb);
  int first = 0, last = after.height;
  while (first < last && std::memcmp(before.Row(first), after.Row(first), rowBytes) == 0) ++first;
  while (last > first && std::memcmp(before.Row(last - 1), after.Row(last - 1), rowBytes) == 0)
    --last;
  return {first, last};
}

}  // namespace

SDL_Rect FirstWindowPlace(const SDL_Rect& usable) {
  const int room = std::max(usable.w - kFrameWidth, 1);
  const int roomDown = std::max(usable.h - kFrameHeight, 1);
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
  if (window_ == nullptr) {
    // The window's own surface, straight to the window system without OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = MakeWindow();
    if (window_ == nullptr) return cannotOpen();
    if (SDL_GetWindowSurface(window_) == nullptr) {
      // No surface without OpenGL on this driver: whatever renderer it has, emulated or not.
      SDL_DestroyWindow(window_);
      SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
      window_ = MakeWindow();
      if (window_ == nullptr) return cannotOpen();
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
      if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
      if (renderer_ == nullptr)
        return "cannot draw in a window on the " + DriverName() + " display: " + SDL_GetError();
    }
  }
  SetWindowIcon(window_);
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    refreshPeriod_ = 1'000'000'000 / mode.refresh_rate;
  return {};
}

bool WindowScreen::OpenRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ != nullptr && !EmulatedOpenGl(renderer_)) return true;
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  return false;
}

void WindowScreen::Reveal() {
  if (window_ == nullptr) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  SDL_StartTextInput();
  presentDue_ = true;
}

void WindowScreen::Close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  surface_ = nullptr;
  window_ = nullptr;
}

void WindowScreen::ToggleFullScreen() {
  if (window_ == nullptr) return;
  const std::uint32_t flags = SDL_GetWindowFlags(window_);
  if ((flags & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
    // Back as it was: a maximised window comes back maximised, not at its size before.
    if (maximisedBeforeFullScreen_) SDL_MaximizeWindow(window_);
  } else {
    maximisedBeforeFullScreen_ = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  layoutDue_ = true;
}

void WindowScreen::Layout(const Picture& picture) {
  int outputWidth = 0, outputHeight = 0;
  if (renderer_ != nullptr) {
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  } else {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return;
    outputWidth = surface_->w;
    outputHeight = surface_->h;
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
  shown_ = Picture{};  // nothing of it is drawn yet
  layoutDue_ = false;
  presentDue_ = true;
}

bool WindowScreen::Draw(const Picture& picture, int first, int last, PictureScaler::Span& rows) {
  rows = scaler_.RowsShowing(first, last);
  const int height = rows.end - rows.begin;
  if (height <= 0) return true;
  if (renderer_ != nullptr) {
    const SDL_Rect area{0, rows.begin, view_.width, height};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return false;
    scaler_.Scale(picture, first, last, static_cast<PackedRgb*>(pixels),
                  pitch / static_cast<int>(sizeof(PackedRgb)));
    SDL_UnlockTexture(texture_);
    return true;
  }
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
  auto* target = static_cast<std::uint8_t*>(surface_->pixels) +
                 static_cast<std::ptrdiff_t>(view_.y + rows.begin) * surface_->pitch +
                 static_cast<std::ptrdiff_t>(view_.x) * surface_->format->BytesPerPixel;
  bool drawn = true;
  if (surface_->format->format == SDL_PIXELFORMAT_RGB888) {
    scaler_.Scale(picture, first, last, reinterpret_cast<PackedRgb*>(target),
                  surface_->pitch / static_cast<int>(sizeof(PackedRgb)));
  } else {
    converted_.resize(static_cast<std::size_t>(view_.width) * static_cast<std::size_t>(height));
    scaler_.Scale(picture, first, last, converted_.data(), view_.width);
    drawn = SDL_ConvertPixels(view_.width, height, SDL_PIXELFORMAT_RGB888, converted_.data(),
                              view_.width * static_cast<int>(sizeof(PackedRgb)),
                              surface_->format->format, target, surface_->pitch) == 0;
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  return drawn;
}

void WindowScreen::Show(const Picture& picture) {
  if (window_ == nullptr) return;
  if (layoutDue_ || picture.width != scaler_.sourceWidth() ||
      picture.height != scaler_.sourceHeight())
    Layout(picture);
  if (layoutDue_) return;  // the window cannot be drawn on now; try again next time

  const auto [first, last] = ChangedRows(shown_, picture);
  if (first == last && !presentDue_) return;
  PictureScaler::Span rows;
  if (!Draw(picture, first, last, rows)) {
    layoutDue_ = true;
    return;
  }
  if (first < last) shown_ = picture;

  if (renderer_ != nullptr) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect target{view_.x, view_.y, view_.width, view_.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
  } else if (presentDue_) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect changed{view_.x, view_.y + rows.begin, view_.width, rows.end - rows.begin};
    SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }
  presentDue_ = false;
}

}  // namespace zdn

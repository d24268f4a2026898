#include "displays/window/window_screen.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace zdn {
namespace {

constexpr int kUnitWidth = 640, kUnitHeight = 480;

// The largest whole multiple of 640 x 480 that fits the desktop.
int StartScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / kUnitWidth, usable.h / kUnitHeight));
}

SDL_Window* MakeWindow() {
  const int scale = StartScale();
  return SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          scale * kUnitWidth, scale * kUnitHeight,
                          SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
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

std::string WindowScreen::Open() {
  window_ = MakeWindow();
  if (window_ == nullptr) return std::string("cannot open a window: ") + SDL_GetError();
  if (!OpenRenderer()) {
    // The surface of a fresh window, straight to the window system rather than through
    // another emulated OpenGL.
    SDL_DestroyWindow(window_);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = MakeWindow();
    if (window_ == nullptr) return std::string("cannot open a window: ") + SDL_GetError();
  }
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
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
  scaler_ = NearestScaler(picture.width, picture.height, view.width, view.height);
  shown_ = Picture{};  // nothing of it is drawn yet
  layoutDue_ = false;
  presentDue_ = true;
}

bool WindowScreen::Draw(const Picture& picture, int first, int last, NearestScaler::Rows& rows) {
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
  NearestScaler::Rows rows;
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

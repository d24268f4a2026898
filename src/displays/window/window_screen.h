// SPDX-License-Identifier: MIT
// The window itself: the machine's picture at 4:3, sharply scaled, centred on black. The
// scaling is done here, box by box, so that only the cells that changed are scaled and sent
// again (a blinking cursor costs one cell), and so that the dots shown are known exactly.
//
// With a graphics card the picture goes through an SDL renderer that presents with vsync.
// Without one, OpenGL is never loaded where the window's own surface can be had (an emulated
// OpenGL costs tens of megabytes and dozens of threads): the surface takes the changed rows
// instead, which costs a small fraction of drawing the whole window each time. SDL's Wayland
// driver has no surface: shared memory is attached to its window instead
// (window_wayland_buffers.h). Where neither can be had, any renderer SDL has draws.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "displays/render/picture.h"
#include "displays/render/picture_scaler.h"
#include "displays/render/scale.h"
#include "displays/window/window_system.h"
#include "displays/window/window_wayland_buffers.h"
#include "displays/window/window_x11_present.h"

namespace zdn {

inline constexpr const char* kWindowTitle = "ZaRDoNi Application Generator";

// Where the first window goes on a desktop whose usable part is `usable`: the largest whole
// multiple of 640 x 480 that fits with room for the window manager's frame, or on a smaller
// desktop the largest 4:3 size that does; centred.
SDL_Rect FirstWindowPlace(const SDL_Rect& usable);

// Whether a graphics card may draw OpenGL: a render node of the kernel's graphics driver that
// this user may open (and LIBGL_ALWAYS_SOFTWARE not set). Without one Mesa would only draw on
// the processor.
bool GraphicsCardAvailable();

class WindowScreen final : public WindowSystem {
 public:
  WindowScreen() = default;
  WindowScreen(const WindowScreen&) = delete;
  WindowScreen& operator=(const WindowScreen&) = delete;
  ~WindowScreen() override { Close(); }

  // Makes the window, hidden until Reveal; returns an empty string or what went wrong.
  std::string Open(Scaling scaling);
  void Reveal() override;
  void Close() override;
  void Abandon() override;
  SDL_Window* Window() const { return window_; }
  std::uint32_t WindowId() const override { return window_ ? SDL_GetWindowID(window_) : 0; }

  void ToggleFullScreen() override;
  void OutputChanged() override { layoutDue_ = true; }
  void Damaged() override { presentDue_ = true; }
  bool PresentDue() const override { return presentDue_ || layoutDue_; }
  void Show(const Picture& picture, std::optional<Box> changed = std::nullopt) override;
  std::int64_t RefreshPeriod() const override { return refreshPeriod_; }

 private:
  bool OpenRenderer();
  void Layout(const Picture& picture);
  // Scales the source box `area` to where it is shown; `drawn` is where that is in the view.
  // False if that failed.
  bool Draw(const Picture& picture, Box area, Box& drawn);
  bool DrawOnSurface(const Picture& picture, Box area, const Box& drawn);
  // Puts what was drawn (`drawn`, in the view) on show.
  void Present(const Box& drawn);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // null: the window's surface is drawn on
  SDL_Texture* texture_ = nullptr;    // the picture scaled to `view_`
  SDL_Surface* surface_ = nullptr;    // the window's, owned by SDL
  X11Present x11_;                    // its changed boxes to the X server, when open
  bool x11Open_ = false;
  std::unique_ptr<WaylandBuffers> wayland_;
  std::vector<PackedRgb> converted_;  // rows on their way to a surface of another format
  Viewport view_;
  Scaling scaling_ = Scaling::Sharp;
  PictureScaler scaler_;
  bool maximisedBeforeFullScreen_ = false;
  bool revealed_ = false;
  bool drawnNothing_ = true;  // since the last layout
  bool layoutDue_ = true;
  bool presentDue_ = true;
  std::int64_t refreshPeriod_ = 1'000'000'000 / 60;
};

}  // namespace zdn

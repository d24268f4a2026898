// SPDX-License-Identifier: MIT
// Shared-memory buffers for a window on Wayland without a graphics card. SDL's Wayland driver
// has no window surface of its own and would draw through OpenGL emulated on the processor:
// a hundred megabytes, thirty threads, and a whole frame drawn for a turn of the spinner. Two
// buffers in shared memory, attached to a Wayland surface (the program's own window's, or
// SDL's), take only the dots that changed instead; the compositor copies them as it does for
// any simple client.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "displays/render/picture.h"
#include "displays/render/picture_scaler.h"
#include "displays/render/scale.h"

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_shm_pool;
struct wl_surface;

namespace zdn {

class WaylandBuffers {
 public:
  WaylandBuffers() = default;
  WaylandBuffers(const WaylandBuffers&) = delete;
  WaylandBuffers& operator=(const WaylandBuffers&) = delete;
  ~WaylandBuffers();

  // Takes the window's Wayland surface; false when the compositor has no shared memory to
  // offer.
  bool Open(wl_display* display, wl_surface* surface);
  // The window system is gone: nothing more is said to it.
  void Abandon();

  // Makes both buffers width x height dots, black; false when no memory could be had.
  bool Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The buffer to draw into next: it holds the picture of the present before the last. Its
  // rows are Width() pixels apart.
  PackedRgb* Back();
  // Scales the picture's box `area` into the back buffer where `view` puts the picture, with
  // whatever else the back buffer lacks of it; false when there is no buffer.
  bool Draw(const PictureScaler& scaler, const Viewport& view, const Picture& picture, Box area);

  // Shows the back buffer, with `changed` (in its dots) as the part that differs from the
  // buffer shown before; the two buffers then trade places.
  void Present(const Box& changed);

  // Called by libwayland when the compositor is done reading a buffer.
  void Released(wl_buffer* buffer);
  // Called by libwayland for each global the compositor announces.
  void Announced(wl_registry* registry, std::uint32_t name, const char* interface);

 private:
  void FreeBuffers();

  wl_display* display_ = nullptr;
  wl_surface* surface_ = nullptr;
  wl_event_queue* queue_ = nullptr;  // the buffers' events, apart from SDL's
  wl_display* wrapper_ = nullptr;    // the display's proxy on that queue
  wl_registry* registry_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_shm_pool* pool_ = nullptr;
  std::array<wl_buffer*, 2> buffers_{};
  std::array<bool, 2> busy_{};  // attached, and not yet released by the compositor
  int back_ = 0;
  void* memory_ = nullptr;
  std::size_t memorySize_ = 0;
  int width_ = 0, height_ = 0;
  // What the back buffer lacks of the picture: what was drawn into the other one last; all of
  // it after a resize, which leaves both black.
  std::optional<Box> backLacks_;
};

}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/window/window_wayland_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace zdn {
namespace {

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  static_cast<WaylandBuffers*>(data)->Announced(registry, name, interface);
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

void OnRelease(void* data, wl_buffer* buffer) {
  static_cast<WaylandBuffers*>(data)->Released(buffer);
}

constexpr wl_buffer_listener kBufferListener{OnRelease};

// The smallest box holding both; an empty box adds nothing.
Box Union(const Box& a, const Box& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

WaylandBuffers::~WaylandBuffers() {
  if (display_ == nullptr) return;
  FreeBuffers();
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (wrapper_ != nullptr) wl_proxy_wrapper_destroy(wrapper_);
  if (queue_ != nullptr) wl_event_queue_destroy(queue_);
}

void WaylandBuffers::Abandon() {
  // Proxies of a lost connection are left to the end of the process; the memory is not shared
  // with anyone any more.
  if (memory_ != nullptr) ::munmap(memory_, memorySize_);
  memory_ = nullptr;
  display_ = nullptr;
}

bool WaylandBuffers::Open(wl_display* display, wl_surface* surface) {
  display_ = display;
  surface_ = surface;
  // A queue of its own, so that the window's dispatching (SDL's) never calls into this class,
  // nor this class into the window's handlers.
  queue_ = wl_display_create_queue(display_);
  wrapper_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  if (queue_ == nullptr || wrapper_ == nullptr) return false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
  registry_ = wl_display_get_registry(wrapper_);
  if (registry_ == nullptr) return false;
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  if (wl_display_roundtrip_queue(display_, queue_) < 0) return false;
  return shm_ != nullptr;
}

void WaylandBuffers::Announced(wl_registry* registry, std::uint32_t name, const char* interface) {
  if (shm_ == nullptr && std::string_view(interface) == wl_shm_interface.name)
    shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void WaylandBuffers::Released(wl_buffer* buffer) {
  for (std::size_t i = 0; i < buffers_.size(); ++i)
    if (buffers_[i] == buffer) busy_[i] = false;
}

void WaylandBuffers::FreeBuffers() {
  for (wl_buffer*& buffer : buffers_) {
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    buffer = nullptr;
  }
  busy_ = {};
  if (pool_ != nullptr) wl_shm_pool_destroy(pool_);
  pool_ = nullptr;
  if (memory_ != nullptr) ::munmap(memory_, memorySize_);
  memory_ = nullptr;
  memorySize_ = 0;
  width_ = height_ = 0;
}

bool WaylandBuffers::Resize(int width, int height) {
  if (display_ == nullptr || shm_ == nullptr || width <= 0 || height <= 0) return false;
  FreeBuffers();
  const std::size_t stride = static_cast<std::size_t>(width) * sizeof(PackedRgb);
  const std::size_t one = stride * static_cast<std::size_t>(height);
  const int file = ::memfd_create("zdnapp-window", MFD_CLOEXEC);
  if (file < 0) return false;
  // Freshly made, the file reads as zeros: black in XRGB.
  void* memory = MAP_FAILED;
  if (::ftruncate(file, static_cast<off_t>(2 * one)) == 0)
    memory = ::mmap(nullptr, 2 * one, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  if (memory == MAP_FAILED) {
    ::close(file);
    return false;
  }
  memory_ = memory;
  memorySize_ = 2 * one;
  pool_ = wl_shm_create_pool(shm_, file, static_cast<std::int32_t>(2 * one));
  ::close(file);  // the compositor has its own descriptor once the request is sent
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    buffers_[i] =
        wl_shm_pool_create_buffer(pool_, static_cast<std::int32_t>(i * one), width, height,
                                  static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(buffers_[i], &kBufferListener, this);
  }
  width_ = width;
  height_ = height;
  back_ = 0;
  backLacks_ = std::nullopt;
  return true;
}

bool WaylandBuffers::Draw(const PictureScaler& scaler, const Viewport& view, const Picture& picture,
                          Box area) {
  // The back buffer was last drawn two presents ago: what the one on show got since is drawn
  // into it too.
  const Box whole{0, 0, picture.width, picture.height};
  const Box both = Union(area, backLacks_.value_or(whole));
  backLacks_ = area;
  const Box into = scaler.Showing(both);
  PackedRgb* back = Back();
  if (back == nullptr) return false;
  scaler.ScaleBox(picture, both,
                  back + static_cast<std::ptrdiff_t>(view.y + into.y) * width_ + view.x + into.x,
                  width_);
  return true;
}

PackedRgb* WaylandBuffers::Back() {
  if (memory_ == nullptr) return nullptr;
  wl_display_dispatch_queue_pending(display_, queue_);
  // The compositor still reads the buffer shown before last: its answer to the last present
  // frees it, as a compositor lets go of a buffer when the next is attached or copied.
  if (busy_[back_]) wl_display_roundtrip_queue(display_, queue_);
  return static_cast<PackedRgb*>(memory_) + static_cast<std::size_t>(back_) *
                                                static_cast<std::size_t>(width_) *
                                                static_cast<std::size_t>(height_);
}

void WaylandBuffers::Present(const Box& changed) {
  if (memory_ == nullptr) return;
  wl_surface_attach(surface_, buffers_[back_], 0, 0);
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >=
      WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
    wl_surface_damage_buffer(surface_, changed.x, changed.y, changed.width, changed.height);
  else
    wl_surface_damage(surface_, changed.x, changed.y, changed.width, changed.height);
  wl_surface_commit(surface_);
  wl_display_flush(display_);
  busy_[back_] = true;
  back_ = 1 - back_;
}

}  // namespace zdn

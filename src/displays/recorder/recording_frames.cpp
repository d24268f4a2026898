// SPDX-License-Identifier: MIT
#include "displays/recorder/recording_frames.h"

#include <algorithm>
#include <array>

namespace zdn {
namespace {

constexpr MachineTime kHundredth = Milliseconds(10);

Box Union(const std::optional<Box>& a, Box b) {
  if (!a) return b;
  const int left = std::min(a->x, b.x), top = std::min(a->y, b.y);
  const int right = std::max(a->x + a->width, b.x + b.width);
  const int bottom = std::max(a->y + a->height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

// The smallest box inside `box` around the dots where the two pictures differ.
std::optional<Box> TightBox(const Picture& before, const Picture& after, Box box) {
  int left = box.x + box.width, right = box.x - 1, top = -1, bottom = -1;
  for (int y = box.y; y < box.y + box.height; ++y) {
    const PackedRgb* was = before.Row(y);
    const PackedRgb* is = after.Row(y);
    int first = box.x, last = box.x + box.width - 1;
    while (first <= last && was[first] == is[first]) ++first;
    if (first > last) continue;
    while (was[last] == is[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y;
  }
  if (top < 0) return std::nullopt;
  return Box{left, top, right - left + 1, bottom - top + 1};
}

// Colours to their index in a frame's table, in the order first met. The colours of one
// picture come from the 256 colour registers, so there are never more than 256.
class ColourIndexes {
 public:
  std::uint8_t IndexOf(PackedRgb colour) {
    if (colour == lastColour_ && lastIndex_ >= 0) return static_cast<std::uint8_t>(lastIndex_);
    std::size_t slot = (colour * 2654435761u) >> (32 - kSlotBits);
    while (slots_[slot].used && slots_[slot].colour != colour) slot = (slot + 1) % kSlots;
    if (!slots_[slot].used) {
      slots_[slot] = {colour, static_cast<std::uint8_t>(colours_.size()), true};
      colours_.push_back(Unpack(colour));
    }
    lastColour_ = colour;
    lastIndex_ = slots_[slot].index;
    return slots_[slot].index;
  }
  std::vector<Rgb>& Colours() { return colours_; }

 private:
  static constexpr int kSlotBits = 10;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  struct Slot {
    PackedRgb colour = 0;
    std::uint8_t index = 0;
    bool used = false;
  };
  std::array<Slot, kSlots> slots_{};
  std::vector<Rgb> colours_;
  PackedRgb lastColour_ = 0;
  int lastIndex_ = -1;
};

}  // namespace

std::optional<GifFrame> MakeFrame(const Picture* before, const Picture& after, Box box) {
  if (before != nullptr) {
    const std::optional<Box> tight = TightBox(*before, after, box);
    if (!tight) return std::nullopt;
    box = *tight;
  }
  GifFrame frame{.box = box};
  frame.indexes.resize(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height));
  // The dots that change first: if their colours leave a free index, the dots that stay take
  // it as the transparent one, which costs the least to store.
  ColourIndexes table;
  bool anyStays = false;
  for (int y = 0; y < box.height; ++y) {
    const PackedRgb* is = after.Row(box.y + y) + box.x;
    const PackedRgb* was = before != nullptr ? before->Row(box.y + y) + box.x : nullptr;
    for (int x = 0; x < box.width; ++x) {
      if (was != nullptr && was[x] == is[x])
        anyStays = true;
      else
        table.IndexOf(is[x]);
    }
  }
  const bool transparent = anyStays && table.Colours().size() < 256;
  const auto clear = static_cast<std::uint8_t>(table.Colours().size());
  std::uint8_t* out = frame.indexes.data();
  for (int y = 0; y < box.height; ++y) {
    const PackedRgb* is = after.Row(box.y + y) + box.x;
    const PackedRgb* was = before != nullptr ? before->Row(box.y + y) + box.x : nullptr;
    for (int x = 0; x < box.width; ++x)
      *out++ = transparent && was[x] == is[x] ? clear : table.IndexOf(is[x]);
  }
  frame.colours = std::move(table.Colours());
  if (transparent) {
    frame.transparent = clear;
    frame.colours.push_back(Rgb{});
  }
  return frame;
}

RecordingFrames::RecordingFrames(GifStream& stream, int width, int height) : stream_(stream) {
  screen_.Resize(width, height);
  canvas_.Resize(width, height);
}

std::int64_t RecordingFrames::Mark(MachineTime moment) const {
  return (moment - *origin_ + kHundredth / 2) / kHundredth;
}

Picture& RecordingFrames::NextPicture(MachineTime moment, Box changed) {
  if (!origin_) {
    origin_ = moment;
    pendingMark_ = 0;
  } else if (const std::int64_t mark = Mark(moment); mark - pendingMark_ >= kShortestDelay) {
    Emit(mark - pendingMark_);
    pendingMark_ = mark;
  }
  // Else the picture on the screen shows too briefly to keep: the new one replaces it.
  dirty_ = Union(dirty_, changed);
  return screen_;
}

void RecordingFrames::Emit(std::int64_t delay) {
  const Box whole{0, 0, screen_.width, screen_.height};
  std::optional<GifFrame> frame;
  if (!canvasDrawn_)
    frame = MakeFrame(nullptr, screen_, whole);
  else if (dirty_)
    frame = MakeFrame(&canvas_, screen_, *dirty_);
  if (frame) {
    for (int y = frame->box.y; y < frame->box.y + frame->box.height; ++y)
      std::copy_n(screen_.Row(y) + frame->box.x, frame->box.width, canvas_.Row(y) + frame->box.x);
    canvasDrawn_ = true;
    frame->delay = delay;
    Hold(std::move(*frame));
  } else if (held_) {
    // Nothing changed after all: the frame before shows that much longer.
    held_->delay += delay;
  }
  dirty_.reset();
}

void RecordingFrames::Hold(GifFrame frame) {
  if (held_) stream_.Add(*held_);
  held_ = std::move(frame);
}

void RecordingFrames::End(MachineTime moment) {
  if (!origin_) return;
  Emit(std::max<std::int64_t>(Mark(moment) - pendingMark_, kShortestDelay));
  if (held_) stream_.Add(*held_);
  held_.reset();
}

}  // namespace zdn

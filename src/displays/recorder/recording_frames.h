// SPDX-License-Identifier: MIT
// The pictures of a run, each from the moment it shows, turned into the frames of a GIF: only
// pictures that change the screen, each frame holding only the box of dots it changes, with
// its delay in hundredths of a second counted from the start of the recording, so that the
// rounding of each delay is carried over into the next and the whole stays exact.
//
// Browsers play a frame of less than 2 hundredths for 10 of them, which would slow a curtain
// that changes at every one of the VGA's 70 frames a second to a crawl. A picture that gives
// way to the next one within less than 2 hundredths is therefore not kept: the next one takes
// its place and its start. The file plays as a monitor at 50 frames a second would show the run.
#pragma once

#include <optional>

#include "displays/recorder/gif_stream.h"
#include "displays/render/picture.h"
#include "machine/hardware/machine_clock.h"

namespace zdn {

inline constexpr int kShortestDelay = 2;  // hundredths of a second

class RecordingFrames {
 public:
  RecordingFrames(GifStream& stream, int width, int height);

  // The picture that shows from `moment` on: the returned screen holds the one before it, and
  // the caller draws the new picture into it, changing no dot outside `changed`. Moments come
  // in order.
  Picture& NextPicture(MachineTime moment, Box changed);

  // The recording ends at `moment`: the last picture shows until then.
  void End(MachineTime moment);

 private:
  // Hundredths of a second from the first picture to `moment`, rounded to the nearest.
  std::int64_t Mark(MachineTime moment) const;
  // The picture on the screen shows for `delay` hundredths.
  void Emit(std::int64_t delay);
  void Hold(GifFrame frame);

  GifStream& stream_;
  Picture screen_;  // the latest picture
  Picture canvas_;  // what the frames made so far show
  bool canvasDrawn_ = false;
  std::optional<Box> dirty_;  // where screen_ may differ from canvas_
  std::optional<MachineTime> origin_;
  std::int64_t pendingMark_ = 0;  // when the screen's picture began to show
  std::optional<GifFrame> held_;  // the last frame, while its delay may still grow
};

// The frame that turns `before` into `after` within `box` (the smallest box around the dots
// that differ; dots that stay become transparent where the colour table has room), or nothing
// when no dot differs. Without `before`, the whole box is drawn.
std::optional<GifFrame> MakeFrame(const Picture* before, const Picture& after, Box box);

}  // namespace zdn

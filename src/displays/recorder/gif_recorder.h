// SPDX-License-Identifier: MIT
// A recording of a run as an animated GIF: every picture the VGA shows, frame by frame in
// machine time, on either clock. It hangs on the machine's frame hook beside whatever display
// shows the run, and draws with the one renderer, so its pictures are the snapshots' pictures.
//
// Text mode fills the 720 x 400 screen dot for dot. Mode 13h fills the same screen, as it
// fills the same monitor: each of its 320 x 200 pixels is 2 dots high and, nearest first, 2 or
// 3 dots wide (9 dots for every 4 pixels). The file marks the dots' shape at 4:3 as the
// snapshots' pictures do, for the viewers that read it.
#pragma once

#include <cstddef>
#include <string>

#include "displays/recorder/gif_stream.h"
#include "displays/recorder/recording_frames.h"
#include "displays/render/picture.h"
#include "displays/render/shown_picture.h"
#include "machine/hardware/machine.h"
#include "machine/seam/frame_hook.h"

namespace zdn {

inline constexpr int kRecordingWidth = 720;
inline constexpr int kRecordingHeight = 400;
// The recording is kept in memory until the run ends; a run left running for days stops being
// recorded here and says so.
inline constexpr std::size_t kLongestRecording = std::size_t{64} << 20;

class GifRecorder final : public FrameHook {
 public:
  explicit GifRecorder(const Machine& machine, std::size_t limit = kLongestRecording);

  void FramesBegan(MachineTime from, MachineTime to) override;

  // The run has ended at machine time `end`: the file's bytes, empty when it could not be made
  // (Error() says why).
  std::string Finish(MachineTime end);
  const std::string& Error() const { return stream_.Error(); }

 private:
  void Look(MachineTime moment);

  const Machine& machine_;
  ShownPicture shown_;
  Picture rendered_;  // the renderer's picture, in its own size
  GifStream stream_;
  RecordingFrames frames_;
};

}  // namespace zdn

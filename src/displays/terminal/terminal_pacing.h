// SPDX-License-Identifier: MIT
// Frames paced by the far end of the link: after each frame a device status query, and no new
// frame until its answer is back. Writes to a terminal across a network never block (the SSH
// server and client buffer megabytes), so the local buffer says nothing of how far behind the
// screen is; the answer does. A slow or distant link then gets fewer, whole frames, each of the
// present moment, and a key or the end of the run is seen within a round trip.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zdn {

class FramePacer {
 public:
  // Device status report: every terminal of the VT100's line answers "\x1b[0n" at once.
  static constexpr std::string_view kQuery = "\x1b[5n";
  static constexpr std::string_view kAnswer = "\x1b[0n";
  // An answer lost (the terminal was reset, or its user typed over it) holds the frames up no
  // longer than this.
  static constexpr std::int64_t kAnswerTimeoutNs = 3'000'000'000;

  // Whether a frame may go out at `nowNs` (a steady clock in nanoseconds).
  bool MaySend(std::int64_t nowNs) const;
  // A frame went out at `nowNs`, followed by kQuery.
  void Sent(std::int64_t nowNs);
  // Takes in an answer from the terminal; true when it is one that was awaited.
  bool TakeAnswer(std::string_view reply);
  // When a frame held up by an unanswered query may go all the same.
  std::optional<std::int64_t> GiveUpAt() const;
  // Whether answers are still awaited: the terminal may take them as keys once given back.
  bool Waiting() const { return unanswered_ > 0; }
  // The terminal was given to others meanwhile (a suspension): their answers may never come.
  void Forget() { unanswered_ = 0; }

 private:
  int unanswered_ = 0;
  std::int64_t lastSentNs_ = 0;
};

}  // namespace zdn

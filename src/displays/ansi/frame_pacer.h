// SPDX-License-Identifier: MIT
// Frames paced by the far end of the link: after each frame a question that every terminal of
// the kind answers at once, and no new frame until its answer is back. Writes to a terminal
// across a network never block (SSH and a board's connection buffer a great deal), so the local
// buffer says nothing of how far behind the screen is; the answer does. A slow or distant link
// then gets fewer, whole frames, each of the present moment, and a key or the end of the run is
// seen within a round trip. What differs between a local terminal and a BBS caller is the
// question and how long a lost answer holds the frames up: a PacingProfile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zdn {

struct PacingProfile {
  // Asked after each frame.
  std::string_view query;
  // An answer lost (the terminal was reset, or its user typed over it) holds the frames up no
  // longer than this...
  std::int64_t answerTimeoutNs = 3'000'000'000;
  // ...and, where this is not 0, the time the frame's bytes take at this many bits a second.
  std::int64_t slowestBitsPerSecond = 0;
};

// A local terminal: device status ("\x1b[5n", answered "\x1b[0n"), at most 3 s.
PacingProfile LocalTerminalPacing();
// A BBS caller: the cursor's position ("\x1b[6n"; every ANSI-BBS terminal answers it), 3 s
// and the frame's time at 1200 bit/s.
PacingProfile CallerPacing();

class FramePacer {
 public:
  explicit FramePacer(PacingProfile profile) : profile_(profile) {}

  // What follows each frame.
  std::string_view Query() const { return profile_.query; }
  // Whether a frame may go out at `nowNs` (a steady clock in nanoseconds).
  bool MaySend(std::int64_t nowNs) const;
  // A frame of `frameBytes` went out at `nowNs`, followed by Query().
  void Sent(std::int64_t nowNs, std::size_t frameBytes = 0);
  // The answer to Query() came; true when one was awaited.
  bool TakeAnswer();
  // When a frame held up by an unanswered query may go all the same.
  std::optional<std::int64_t> GiveUpAt() const;
  // Whether answers are still awaited: the terminal may take them as keys once given back.
  bool Waiting() const { return unanswered_ > 0; }
  // The terminal was given to others meanwhile (a suspension): their answers may never come.
  void Forget() { unanswered_ = 0; }

 private:
  PacingProfile profile_;
  int unanswered_ = 0;
  std::int64_t giveUpAt_ = 0;
};

}  // namespace zdn

// SPDX-License-Identifier: MIT
// Frames paced by the far end of the link: after each frame a question that every terminal of
// the kind answers at once, and no new frame until its answer is back. Writes to a terminal
// across a network never block (SSH and a board's connection buffer a great deal), so the local
// buffer says nothing of how far behind the screen is; the answer does. A slow or distant link
// then gets fewer, whole frames, each of the present moment, and a key or the end of the run is
// seen within a round trip. What differs between a local terminal and a BBS caller is the
// question and how long a lost answer holds the frames up: a PacingProfile.
//
// The round trips also tell what the link is: its latency (the shortest of them) and the bytes
// a second it carries (from those that took measurably longer). Both displays judge by it
// whether a picture as an image reaches the far end in good time, or has to be drawn in blocks.
#pragma once

#include <array>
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

// What the round trips have shown of the link.
class LinkMeter {
 public:
  // A round trip of `ns` that carried `bytes` out (the question's answer back is small).
  void RoundTrip(std::int64_t ns, std::size_t bytes);
  // The shortest round trip so far; none before the first.
  std::optional<std::int64_t> Latency() const { return latency_; }
  // Bytes a second; none while every round trip was about as short as the latency (a fast
  // link, or one not measured yet).
  std::optional<std::int64_t> BytesPerSecond() const;
  // How long `bytes` take on the link beyond its latency; 0 while its rate is not known.
  std::int64_t CarryTime(std::size_t bytes) const;

 private:
  std::optional<std::int64_t> latency_;
  // The rates of the last two round trips that showed one, 0 where there is none. The higher
  // counts: one round trip held up by something else (a busy machine) does not make a fast
  // link look slow once a second has shown it fast.
  std::array<std::int64_t, 2> rates_{};
};

// Whether the link carries `bytes` in good time: within a second beyond its latency. A
// picture as an image that would take longer is drawn in blocks instead.
bool CarriesInGoodTime(const LinkMeter& link, std::size_t bytes);

class FramePacer {
 public:
  explicit FramePacer(PacingProfile profile) : profile_(profile) {}

  // What follows each frame.
  std::string_view Query() const { return profile_.query; }
  // Whether a frame may go out at `nowNs` (a steady clock in nanoseconds).
  bool MaySend(std::int64_t nowNs) const;
  // A frame of `frameBytes` went out at `nowNs`, followed by Query().
  void Sent(std::int64_t nowNs, std::size_t frameBytes = 0);
  // The answer to Query() came at `nowNs`; true when one was awaited.
  bool TakeAnswer(std::int64_t nowNs);
  // When a frame held up by an unanswered query may go all the same.
  std::optional<std::int64_t> GiveUpAt() const;
  // Whether answers are still awaited: the terminal may take them as keys once given back.
  bool Waiting() const { return unanswered_ > 0; }
  // The terminal was given to others meanwhile (a suspension): their answers may never come.
  void Forget() {
    unanswered_ = 0;
    measuring_ = false;
  }
  // What the round trips have shown; the displays add those of their own questions.
  LinkMeter& Link() { return link_; }
  const LinkMeter& Link() const { return link_; }

 private:
  PacingProfile profile_;
  LinkMeter link_;
  int unanswered_ = 0;
  std::int64_t giveUpAt_ = 0;
  // The frame whose answer measures a round trip: only one sent while none was owed.
  bool measuring_ = false;
  std::int64_t sentAt_ = 0;
  std::size_t sentBytes_ = 0;
};

}  // namespace zdn

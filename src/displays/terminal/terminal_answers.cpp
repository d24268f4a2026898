// SPDX-License-Identifier: MIT
// The terminal's answers: the queries of the start and what comes of their answers, however
// late, and the answers still owed when the terminal is about to be given back.
#include <poll.h>
#include <unistd.h>

#include <cstdlib>

#include "displays/terminal/terminal_display.h"
#include "displays/terminal/terminal_wait.h"

namespace zdn {
namespace {

// How long the start waits for the answers to its queries; the run goes on without them
// after that, and takes them up when they come (a link with a long round trip).
constexpr std::int64_t kFeatureWaitNs = 250'000'000;
// How long answers are taken after the queries; a terminal that never answers the last one
// is taken at its word no longer.
constexpr std::int64_t kLateAnswersNs = 10'000'000'000;
// How long the terminal may take to answer before it is given back: answers that came after
// would go to the shell as if typed.
constexpr std::int64_t kAnswersBeforeGivingBackNs = 1'000'000'000;
// The answer to the pacing's question: every terminal of the VT100's line answers at once.
constexpr std::string_view kDeviceStatusAnswer = "\x1b[0n";

bool Multiplexed() {
  return InsideMultiplexer(std::getenv("TMUX"), std::getenv("STY"), std::getenv("TERM"));
}

}  // namespace

void TerminalDisplay::ProbeFeatures(Machine& machine) {
  probing_ = true;
  const std::int64_t sentAt = RealNow();
  probeEndsAt_ = sentAt + kLateAnswersNs;
  probeSentAt_ = sentAt;
  std::string queries = LocalTerminalQuestions(Multiplexed());
  probeBytes_ = queries.size();
  Send(std::move(queries));
  while (probing_) {
    const std::int64_t waited = RealNow() - sentAt;
    if (waited >= kFeatureWaitNs) break;
    pollfd polled{fd_, POLLIN, 0};
    const int timeoutMs = static_cast<int>((kFeatureWaitNs - waited + 999'999) / 1'000'000);
    if (::poll(&polled, 1, timeoutMs) < 0 && errno != EINTR) break;
    if (HungUp(polled.revents)) Lost("the terminal has gone away");
    FlushPending();
    ReadInput();
    HandleEvents(machine);
  }
  UseFeatures();
}

void TerminalDisplay::UseFeatures() {
  const ImageKind kind =
      picturesInBlocks_ ? ImageKind::None : ChooseImageKind(features_, Multiplexed());
  const ColourDepth depth = depthGuessed_ ? AnsweredColourDepth(depth_, features_) : depth_;
  if (kind == imageKind_ && depth == depth_) return;
  // Answers that came late: the picture is drawn by the new means from the next frame on.
  std::string removal;
  composer_->RemoveImage(removal);
  Send(std::move(removal));
  imageKind_ = kind;
  depth_ = depth;
  composer_ = std::make_unique<FrameComposer>(depth_, kind, codeset_);
  Redraw();
}

bool TerminalDisplay::RouteReply(const std::string& reply) {
  if ((reply == kDeviceStatusAnswer && pacer_.TakeAnswer(RealNow())) || !probing_) return false;
  TakeFarEndAnswer(reply, features_);
  if (!features_.answered) return false;
  probing_ = false;
  pacer_.Link().RoundTrip(RealNow() - probeSentAt_, probeBytes_);
  return true;
}

void TerminalDisplay::TakeReply(Machine& machine, const std::string& reply) {
  if (!RouteReply(reply)) return;
  ReadSize();  // the cell size may have come with the answers
  PauseWhileTooSmall(machine);
  UseFeatures();
}

void TerminalDisplay::AwaitAnswers() {
  const std::int64_t giveUp = RealNow() + kAnswersBeforeGivingBackNs;
  while (pacer_.Waiting() || probing_) {
    const std::int64_t now = RealNow();
    if (now >= giveUp) break;
    pollfd polled{fd_, POLLIN, 0};
    const int timeoutMs = static_cast<int>((giveUp - now + 999'999) / 1'000'000);
    if (::poll(&polled, 1, timeoutMs) <= 0 || HungUp(polled.revents)) break;
    char buffer[4096];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    std::vector<AnsiEvent> events;
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), RealNow(), events);
    for (const AnsiEvent& event : events)
      if (event.kind == AnsiEvent::Kind::Answer) RouteReply(event.answer);
  }
}

}  // namespace zdn

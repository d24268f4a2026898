#include "displays/terminal/terminal_display.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "displays/terminal/terminal_tty.h"
#include "machine/host_output.h"

namespace zdn {
namespace {

// 60 frames a second at most, however fast the machine's frames go by.
constexpr MachineTime kShortestFrameGap = 1'000'000'000 / 60;
// How long a terminal may take to answer the queries at the start.
constexpr MachineTime kFeatureQueryTimeout = Milliseconds(250);

std::string SizeNotice(TerminalSize size) {
  std::string notice = "The terminal must be at least " + std::to_string(kTextColumns) + " x " +
                       std::to_string(kTextRows) + "; it is " + std::to_string(size.columns) +
                       " x " + std::to_string(size.rows) + ".";
  if (size.columns > 0 && notice.size() > static_cast<std::size_t>(size.columns))
    notice.resize(static_cast<std::size_t>(size.columns));
  return notice;
}

}  // namespace

TerminalDisplay::TerminalDisplay(int fd, ColourDepth depth)
    : fd_(fd), depth_(depth), composer_(std::make_unique<FrameComposer>(depth, ImageKind::None)) {}

TerminalDisplay::~TerminalDisplay() {
  if (stopped_) return;
  if (started_)
    ReleaseTerminal();
  else
    ::close(fd_);
}

void TerminalDisplay::Start(Machine& machine) {
  if (started_ || stopped_ || !TakeTerminal(fd_)) return;
  started_ = true;
  ProbeFeatures(machine);
  composer_ = std::make_unique<FrameComposer>(
      depth_, ChooseImageKind(features_, std::getenv("TMUX") != nullptr));
  ReadSize();
  Redraw();
}

void TerminalDisplay::ProbeFeatures(Machine& machine) {
  Send(std::string(kFeatureQueries));
  const MachineTime giveUp = machine.clock.WallNow() + kFeatureQueryTimeout;
  while (!features_.answered) {
    const MachineTime wall = machine.clock.WallNow();
    if (wall >= giveUp) break;
    pollfd polled{fd_, POLLIN, 0};
    const int timeoutMs = static_cast<int>((giveUp - wall + 999'999) / 1'000'000);
    if (::poll(&polled, 1, timeoutMs) < 0 && errno != EINTR) break;
    FlushPending();
    ReadInput(machine);
  }
}

void TerminalDisplay::ReadSize() {
  winsize window{};
  if (::ioctl(fd_, TIOCGWINSZ, &window) != 0) return;
  size_ = {window.ws_col, window.ws_row, window.ws_xpixel, window.ws_ypixel};
  if ((size_.pixelWidth == 0 || size_.pixelHeight == 0) && features_.cellPixelWidth > 0) {
    size_.pixelWidth = features_.cellPixelWidth * size_.columns;
    size_.pixelHeight = features_.cellPixelHeight * size_.rows;
  }
}

void TerminalDisplay::Redraw() {
  composer_->Forget();
  shown_.Forget();
  noticeShown_ = false;
}

void TerminalDisplay::Service(Machine& machine) {
  const TerminalSignals signals = TakeTerminalSignals();
  if (signals.suspendRequested) Suspend(machine);
  if (signals.continued) {
    ReassertRawMode();
    Redraw();
  }
  if (signals.resized) {
    ReadSize();
    Redraw();
  }
  ReadInput(machine);
  decoder_.Expire(machine.clock.WallNow(), events_);
  HandleEvents(machine);
  FlushPending();
}

void TerminalDisplay::ReadInput(Machine& machine) {
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), machine.clock.WallNow(),
                  events_);
  }
  HandleEvents(machine);
}

void TerminalDisplay::HandleEvents(Machine& machine) {
  for (const TerminalEvent& event : events_) {
    switch (event.kind) {
      case TerminalEvent::Kind::Key:
        machine.keyboard.Push(event.key, KeyOrigin::Display);
        break;
      case TerminalEvent::Kind::Break:
        machine.keyboard.RequestBreak();
        break;
      case TerminalEvent::Kind::Suspend:
        Suspend(machine);
        break;
      case TerminalEvent::Kind::Reply:
        TakeFeatureReply(event.reply, features_);
        break;
    }
  }
  events_.clear();
}

bool TerminalDisplay::NeedsFrame(const Machine& machine, MachineTime moment) const {
  return shownSize_ != size_ || !shown_.Matches(machine, moment);
}

MachineTime TerminalDisplay::NextFrameWanted(const Machine& machine, MachineTime moment,
                                             MachineTime wall) const {
  if (!pending_.empty()) return kNever;  // the terminal's readiness wakes us instead
  if (NeedsFrame(machine, moment))
    return std::max({FrameStart(lastFrame_ + 1), lastFrameWall_ + kShortestFrameGap, wall});
  if (machine.mode == VideoMode::Text && PageHasBlink(machine.textPage))
    return NextBlinkChange(moment);
  return kNever;
}

void TerminalDisplay::RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) {
  if (!started_) {
    const MachineTime wall = machine.clock.WallNow();
    if (deadline != kNever && deadline > wall)
      std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - wall));
    machine.clock.AdvanceTo(deadline == kNever ? machine.clock.WallNow() : deadline);
    return;
  }
  while (true) {
    Service(machine);
    const MachineTime wall = machine.clock.WallNow();
    if (wakeOnInput && (machine.keyboard.HasCode() || machine.keyboard.BreakRequested())) {
      machine.clock.CatchUpWithWall();
      return;
    }
    // Machine time has got as far as the wall clock, or to the deadline if it lags behind.
    const MachineTime moment = std::min(wall, deadline);
    if (pending_.empty() && FrameAt(moment) > lastFrame_ &&
        wall >= lastFrameWall_ + kShortestFrameGap && NeedsFrame(machine, moment))
      Present(machine, moment, wall);
    if (wall >= deadline) {
      machine.clock.AdvanceTo(deadline);
      return;
    }
    MachineTime wakeAt = std::min(deadline, NextFrameWanted(machine, moment, wall));
    if (const auto giveUp = decoder_.GiveUpAt()) wakeAt = std::min(wakeAt, *giveUp);
    Sleep(wall, wakeAt);
  }
}

void TerminalDisplay::Sleep(MachineTime wall, MachineTime wakeAt) {
  pollfd polled[2] = {{fd_, static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0},
                      {TerminalSignalDescriptor(), POLLIN, 0}};
  const nfds_t count = polled[1].fd >= 0 ? 2 : 1;
  if (wakeAt == kNever) {
    ::ppoll(polled, count, nullptr, nullptr);
    return;
  }
  const MachineTime wait = std::max<MachineTime>(0, wakeAt - wall);
  const timespec timeout{static_cast<time_t>(wait / 1'000'000'000),
                         static_cast<long>(wait % 1'000'000'000)};
  ::ppoll(polled, count, &timeout, nullptr);
}

void TerminalDisplay::Poll(Machine& machine) {
  if (started_) Service(machine);
}

void TerminalDisplay::Present(const Machine& machine, MachineTime moment, MachineTime wall) {
  lastFrame_ = FrameAt(moment);
  lastFrameWall_ = wall;
  shown_.Remember(machine, moment);
  shownSize_ = size_;

  if (!FitsTextPage(size_)) {
    ShowSizeNotice();
    return;
  }
  noticeShown_ = false;
  std::string frame;
  composer_->Compose(machine, size_, BlinkShown(FrameAt(moment)), features_.synchronizedOutput,
                     frame);
  if (features_.synchronizedOutput) WrapSynchronized(frame);
  Send(std::move(frame));
}

void TerminalDisplay::ShowSizeNotice() {
  if (noticeShown_) return;
  noticeShown_ = true;
  std::string notice;
  composer_->RemoveImage(notice);
  composer_->Forget();
  Send(notice + "\x1b[0m\x1b[?25l\x1b[2J\x1b[H" + SizeNotice(size_));
}

void TerminalDisplay::Suspend(Machine& machine) {
  RemoveImageNow();
  // The frame under way is of no use after the suspension (the bytes that give the terminal
  // back cancel a sequence it cut short).
  pending_.clear();
  pendingFrom_ = 0;
  // Machine time stands still while the program is stopped, so that a transition goes on
  // where it was.
  machine.clock.PauseWall();
  SuspendProgram();
  machine.clock.ResumeWall();
  ReadSize();
  Redraw();
}

void TerminalDisplay::RemoveImageNow() {
  // Only between frames: in the middle of one the terminal is about to be given back anyway,
  // leaving the alternate screen and what is on it.
  if (!pending_.empty()) return;
  std::string removal;
  composer_->RemoveImage(removal);
  Send(std::move(removal));
}

void TerminalDisplay::Send(std::string&& bytes) {
  if (bytes.empty()) return;
  if (pending_.empty()) {
    pending_ = std::move(bytes);
    pendingFrom_ = 0;
  } else {
    pending_ += bytes;
  }
  FlushPending();
}

void TerminalDisplay::FlushPending() {
  if (pending_.empty()) return;
  const ssize_t written =
      ::write(fd_, pending_.data() + pendingFrom_, pending_.size() - pendingFrom_);
  if (written < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
    // The terminal is gone (hung up): nothing more can be shown.
    pending_.clear();
    pendingFrom_ = 0;
    MarkOutputCut(false);
    return;
  }
  pendingFrom_ += static_cast<std::size_t>(written);
  if (pendingFrom_ == pending_.size()) {
    pending_.clear();
    pendingFrom_ = 0;
  }
  MarkOutputCut(!pending_.empty());
}

void TerminalDisplay::Stop(const Machine& machine) {
  if (stopped_) return;
  stopped_ = true;
  if (!started_) {
    ::close(fd_);
    return;
  }
  RemoveImageNow();
  GiveBackTerminal();
  WriteAll(fd_, PageTextUpToCursor(machine));
  ReleaseTerminal();
}

std::unique_ptr<Display> OpenTerminalDisplay(ColourDepth colours, std::string& error) {
  const int fd = OpenControllingTerminal();
  if (fd < 0) {
    error = "the terminal display needs a terminal, and this process has none";
    return nullptr;
  }
  return std::make_unique<TerminalDisplay>(fd, ChooseColourDepth(colours));
}

}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/terminal/terminal_display.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "displays/terminal/terminal_tty.h"
#include "displays/terminal/terminal_wait.h"
#include "machine/dos/exit_chain.h"
#include "machine/seam/host_output.h"

namespace zdn {
namespace {

// 60 frames a second at most, however fast the machine's frames go by.
constexpr MachineTime kShortestFrameGap = 1'000'000'000 / 60;
// The notice, its words wrapped at the terminal's width (a word wider than that cut into
// pieces), each line placed by addressing: so that the size it asks for can always be read.
std::string SizeNotice(TerminalSize size) {
  const std::string notice = "This terminal is " + std::to_string(size.columns) + " x " +
                             std::to_string(size.rows) + ": make the terminal at least " +
                             std::to_string(kTextColumns) + " x " + std::to_string(kFewestRows) +
                             ".";
  const std::size_t width = static_cast<std::size_t>(std::max(size.columns, 1));
  std::vector<std::string> lines(1);
  std::size_t at = 0;
  while (at < notice.size()) {
    std::size_t end = notice.find(' ', at);
    if (end == std::string::npos) end = notice.size();
    std::string word = notice.substr(at, end - at);
    at = end + 1;
    while (!word.empty()) {
      std::string& line = lines.back();
      const std::size_t room = line.empty() ? width : width - std::min(width, line.size() + 1);
      if (word.size() <= room) {
        line += (line.empty() ? "" : " ") + word;
        break;
      }
      if (!line.empty()) {
        lines.emplace_back();
        continue;
      }
      line = word.substr(0, width);
      word.erase(0, width);
      lines.emplace_back();
    }
  }
  if (lines.back().empty()) lines.pop_back();
  std::string out;
  for (std::size_t row = 0; row < lines.size(); ++row) {
    if (size.rows > 0 && row >= static_cast<std::size_t>(size.rows)) break;
    out += "\x1b[" + std::to_string(row + 1) + "H" + lines[row];
  }
  return out;
}

}  // namespace

TerminalDisplay::TerminalDisplay(int fd, ColourDepth depth, bool guessed, Codeset codeset)
    : fd_(fd),
      depth_(depth),
      depthGuessed_(guessed),
      codeset_(codeset),
      decoder_(LocalTerminalKeys(codeset)),
      composer_(std::make_unique<FrameComposer>(depth, ImageKind::None, codeset)) {}

TerminalDisplay::~TerminalDisplay() {
  if (stopped_) return;
  if (started_)
    ReleaseTerminal();
  else
    ::close(fd_);
}

void TerminalDisplay::Lost(const std::string& why) {
  stopped_ = true;
  ReleaseTerminal();
  EndRun(kDisplayLostExitCode, "zdnapp: " + why);
}

void TerminalDisplay::Start(Machine& machine) {
  if (started_ || stopped_) return;
  if (!TakeTerminal(fd_)) {
    stopped_ = true;
    ::close(fd_);
    EndRun(kDisplayLostExitCode, "zdnapp: the terminal cannot be had from the background");
  }
  started_ = true;
  ProbeFeatures(machine);
  MarkSynchronizedFrames(features_.synchronizedOutput);
  ReadSize();
  PauseWhileTooSmall(machine);
  Redraw();
}

void TerminalDisplay::ReadSize() {
  winsize window{};
  if (::ioctl(fd_, TIOCGWINSZ, &window) != 0) return;
  size_ = MeasuredSize(window.ws_col, window.ws_row, window.ws_xpixel, window.ws_ypixel,
                       features_.cellPixelWidth, features_.cellPixelHeight);
}

void TerminalDisplay::PauseWhileTooSmall(Machine& machine) {
  const bool pause = !FitsTextPage(size_) && !breakSeen_;
  if (pause == pausedForSize_) return;
  pausedForSize_ = pause;
  if (pause) {
    machine.clock.PauseWall();
    return;
  }
  machine.clock.ResumeWall();
  for (const KeyStroke& key : heldKeys_) machine.keyboard.Push(key, KeyOrigin::Display);
  heldKeys_.clear();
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
    PauseWhileTooSmall(machine);
    Redraw();
  }
  ReadInput();
  decoder_.Expire(RealNow(), events_);
  HandleEvents(machine);
  if (probing_ && RealNow() >= probeEndsAt_) probing_ = false;
  FlushPending();
}

void TerminalDisplay::ReadInput() {
  // Bounded slices, and only so many at a time: a flood of input can neither pile up events
  // without end nor keep the main loop from its signals.
  constexpr int kSlicesAtATime = 16;
  char buffer[4096];
  for (int slice = 0; slice < kSlicesAtATime; ++slice) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    // End of input, or the terminal is gone: nobody can type or see any more.
    if (got == 0 || (got < 0 && errno == EIO)) Lost("the terminal has gone away");
    // Interrupted (SIGTTIN in the background, say): the main loop sees to the signal first.
    if (got < 0) break;
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), RealNow(), events_);
  }
}

void TerminalDisplay::HandleEvents(Machine& machine) {
  // Taken out first: a suspension among them handles events of its own.
  std::vector<AnsiEvent> events;
  events.swap(events_);
  for (const AnsiEvent& event : events) {
    switch (event.kind) {
      case AnsiEvent::Kind::Key:
        if (pausedForSize_) {
          // The keyboard's bound holds here too: a key beyond it is dropped.
          if (heldKeys_.size() < kKeyboardCapacity) heldKeys_.push_back(event.key);
        } else {
          machine.keyboard.Push(event.key, KeyOrigin::Display);
        }
        break;
      case AnsiEvent::Kind::Break:
        machine.keyboard.RequestBreak();
        breakSeen_ = true;
        PauseWhileTooSmall(machine);
        break;
      case AnsiEvent::Kind::Suspend:
        Suspend(machine);
        break;
      case AnsiEvent::Kind::Answer:
        TakeReply(machine, event.answer);
        break;
    }
  }
}

bool TerminalDisplay::NeedsFrame(const Machine& machine, MachineTime moment) const {
  return shownSize_ != size_ || !shown_.Matches(machine, moment);
}

MachineTime TerminalDisplay::NextFrameWanted(const Machine& machine, MachineTime moment,
                                             MachineTime wall, bool needsFrame) const {
  // The terminal's readiness, or its answer, wakes us instead.
  if (!pending_.empty() || pausedForSize_) return kNever;
  if (needsFrame)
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
    const std::int64_t real = RealNow();
    if (wakeOnInput && (machine.keyboard.HasCode() || machine.keyboard.BreakRequested())) {
      machine.clock.CatchUpWithWall();
      return;
    }
    // Machine time has got as far as the wall clock, or to the deadline if it lags behind.
    const MachineTime moment = std::min(wall, deadline);
    const bool wanted = NeedsFrame(machine, moment);
    bool presented = false;
    if (!FitsTextPage(size_)) {
      ShowSizeNotice();
    } else if (wanted && pending_.empty() && pacer_.MaySend(real) && FrameAt(moment) > lastFrame_ &&
               wall >= lastFrameWall_ + kShortestFrameGap) {
      Present(machine, moment, wall);
      presented = true;
    }
    if (wall >= deadline) {
      machine.clock.AdvanceTo(deadline);
      return;
    }
    std::int64_t waitNs = kNever;
    auto until = [&waitNs](std::int64_t delay) {
      waitNs = std::min(waitNs, std::max<std::int64_t>(0, delay));
    };
    if (!pausedForSize_) {
      // A frame just presented is what the machine shows at `moment`.
      const MachineTime frameAt = NextFrameWanted(machine, moment, wall, wanted && !presented);
      if (!pacer_.MaySend(real)) {
        if (wanted)
          if (const auto giveUp = pacer_.GiveUpAt()) until(*giveUp - real);
      } else if (frameAt != kNever) {
        until(frameAt - wall);
      }
      if (deadline != kNever) until(deadline - wall);
    }
    if (const auto giveUp = decoder_.GiveUpAt()) until(*giveUp - real);
    Sleep(waitNs);
  }
}

void TerminalDisplay::Sleep(std::int64_t waitNs) {
  pollfd polled[2] = {{fd_, static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0},
                      {TerminalSignalDescriptor(), POLLIN, 0}};
  const nfds_t count = polled[1].fd >= 0 ? 2 : 1;
  const timespec timeout{static_cast<time_t>(waitNs / 1'000'000'000),
                         static_cast<long>(waitNs % 1'000'000'000)};
  const int ready = ::ppoll(polled, count, waitNs == kNever ? nullptr : &timeout, nullptr);
  if (ready > 0 && HungUp(polled[0].revents)) Lost("the terminal has gone away");
}

void TerminalDisplay::Poll(Machine& machine) {
  if (started_) Service(machine);
}

void TerminalDisplay::Present(const Machine& machine, MachineTime moment, MachineTime wall) {
  lastFrame_ = FrameAt(moment);
  lastFrameWall_ = wall;
  shown_.Remember(machine, moment);
  shownSize_ = size_;

  noticeShown_ = false;
  std::string frame;
  composer_->Compose(machine, size_, BlinkShown(FrameAt(moment)), features_.synchronizedOutput,
                     frame);
  if (composer_->ImageInFrame() && !CarriesInGoodTime(pacer_.Link(), frame.size())) {
    // The link cannot carry the image in good time: blocks for the rest of the run, from this
    // frame on, so that the screen is not left black while an image crawls over the link.
    picturesInBlocks_ = true;
    frame.clear();
    composer_->RemoveImage(frame);
    composer_ = std::make_unique<FrameComposer>(depth_, ImageKind::None, codeset_);
    imageKind_ = ImageKind::None;
    composer_->Compose(machine, size_, BlinkShown(FrameAt(moment)), features_.synchronizedOutput,
                       frame);
  }
  if (frame.empty()) return;
  if (features_.synchronizedOutput) WrapSynchronized(frame);
  frame += pacer_.Query();
  pacer_.Sent(RealNow(), frame.size());
  Send(std::move(frame));
}

void TerminalDisplay::ShowSizeNotice() {
  if (noticeShown_) return;
  noticeShown_ = true;
  std::string notice;
  composer_->RemoveImage(notice);
  composer_->Forget();
  Send(notice + "\x1b[0m\x1b[?25l\x1b[2J" + SizeNotice(size_));
}

void TerminalDisplay::Suspend(Machine& machine) {
  RemoveImageNow();
  // The frame under way is of no use after the suspension (the bytes that give the terminal
  // back cancel a sequence it cut short); its query never went out.
  if (!pending_.empty()) pacer_.Forget();
  pending_.clear();
  pendingFrom_ = 0;
  AwaitAnswers();
  // Machine time stands still while the program is stopped, so that a transition goes on
  // where it was.
  if (!pausedForSize_) machine.clock.PauseWall();
  const bool back = SuspendProgram();
  if (!pausedForSize_) machine.clock.ResumeWall();
  if (!back) Lost("the terminal cannot be had again: the program was left in the background");
  pacer_.Forget();
  ReadSize();
  PauseWhileTooSmall(machine);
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
  if (!pending_.empty()) pacer_.Forget();  // the last query never went out
  FlushPending();
  AwaitAnswers();
  GiveBackTerminal();
  WriteAll(fd_, PageTextUpToCursor(machine));
  ReleaseTerminal();
}

}  // namespace zdn

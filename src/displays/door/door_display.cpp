// SPDX-License-Identifier: MIT
#include "displays/door/door_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "displays/door/door_page.h"
#include "displays/door/hang_up_signals.h"
#include "machine/dos/exit_chain.h"

namespace zdn {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
// The last bytes of a run (the final page, the modes given back) may take this long to go.
constexpr std::int64_t kLastBytesTimeout = 2 * kSecond;
// After them, how long the caller's last bytes (a terminal answers the last commands) are read
// and dropped before the connection is closed; a caller who has hung up has nothing more.
constexpr std::int64_t kEndOfCallDrain = 1 * kSecond;
// How long the caller's screen shows the door's last words before the line drops: the caller's
// terminal puts its own words over it then ("Disconnected"), and a board its own screens.
constexpr std::int64_t kLastWordsShownFor = 1 * kSecond;
// Input is read this much at a time, and at most this many times before the door looks at
// its signals and limits and lets the program take the keys.
constexpr std::size_t kSliceBytes = 4096;
constexpr int kSlicesAtATime = 16;

const char* SignalName(int signal) {
  const char* name = sigabbrev_np(signal);
  return name != nullptr ? name : "?";
}

std::string OscColour(int ansiIndex, Rgb colour) {
  char text[48];
  std::snprintf(text, sizeof text, "\x1b]4;%d;rgb:%02x/%02x/%02x\x1b\\", ansiIndex, colour.red,
                colour.green, colour.blue);
  return text;
}

// Which role the caller applied for, as the file's title line says.
std::string RoleOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  if (head.find("\r\nWriter Application") != std::string::npos) return "role writer";
  if (head.find("\r\nCourier Application") != std::string::npos) return "role courier";
  return "role unknown";
}

}  // namespace

DoorDisplay::DoorDisplay(DoorLink link, bool telnet, DoorCaller caller,
                         std::unique_ptr<DoorLog> log, std::unique_ptr<ApplicationFolder> folder)
    : link_(std::move(link)),
      telnet_(telnet),
      caller_(std::move(caller)),
      log_(std::move(log)),
      folder_(std::move(folder)),
      origin_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count()),
      shownPalette_(StandardColours()),
      output_(link_.Output(), telnet),
      limits_(0, caller_.minutesLeft, caller_.idleSeconds) {
  // From now on a hang-up, or any signal that would end the process, ends the run through the
  // door, which gives back what it took and takes its folder away.
  CatchDoorSignals();
}

DoorDisplay::~DoorDisplay() {
  link_.GiveBack();
  if (folder_) folder_->Leave();
}

std::int64_t DoorDisplay::Now() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
             .count() -
         origin_;
}

// ---- input and limits ---------------------------------------------------------------------------

void DoorDisplay::Service(Machine* machine) {
  // Input comes in slices of a bound size, each decoded and handed on before the next, and
  // only so many slices at a time: a caller who floods the door can neither make it keep
  // more than a slice's events nor keep it from its signals and limits in between.
  TakeSignal();
  for (int slice = 0; slice < kSlicesAtATime && ReadSlice(); ++slice) {
    HandleEvents(machine);
    TakeSignal();
  }
  decoder_.Expire(Now(), events_);
  HandleEvents(machine);
  Flush();
  CheckLimits();
}

void DoorDisplay::TakeSignal() {
  const int signal = CaughtSignal();
  if (signal == 0) return;
  if (signal == SIGHUP || signal == SIGTERM)
    End(kHangUpExitCode, signal == SIGHUP ? "SIGHUP" : "SIGTERM", {});
  // Any other signal that would have ended the process ends the run as it would have, by its
  // exit status, but through the door's own end: the caller's modes and the board's
  // descriptors given back, an empty folder taken away, the end logged.
  End(SignalExitCode(signal), std::string("signal ") + SignalName(signal), {});
}

bool DoorDisplay::ReadSlice() {
  char buffer[kSliceBytes];
  while (true) {
    const ssize_t got = ::read(link_.Input(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (got == 0) End(kHangUpExitCode, "end of input", {});
    if (got < 0) End(kHangUpExitCode, std::string("read: ") + std::strerror(errno), {});
    std::string_view bytes(buffer, static_cast<std::size_t>(got));
    std::string data, reply;
    if (telnet_) {
      telnetLayer_.Feed(bytes, data, reply);
      if (!reply.empty()) SendProtocol(reply);
      bytes = data;
    }
    decoder_.Feed(bytes, Now(), events_);
    return true;
  }
}

void DoorDisplay::HandleEvents(Machine* machine) {
  for (const AnsiEvent& event : events_) {
    switch (event.kind) {
      case AnsiEvent::Kind::Key:
        limits_.KeyAt(Now());
        if (machine != nullptr)
          machine->keyboard.Push(event.key, KeyOrigin::Display);
        else if (earlyKeys_.size() < kKeyboardCapacity)
          earlyKeys_.push_back(event.key);
        break;
      case AnsiEvent::Kind::Break:
        limits_.KeyAt(Now());
        if (machine != nullptr)
          machine->keyboard.RequestBreak();
        else
          earlyBreak_ = true;
        break;
      case AnsiEvent::Kind::Suspend:
        break;  // a caller's Ctrl+Z is a key (the profile says so); never here
      case AnsiEvent::Kind::Answer:
        TakeAnswer(event.answer);
        break;
    }
  }
  events_.clear();
}

void DoorDisplay::TakeAnswer(std::string_view answer) {
  if (const auto report = ReadCursorReport(answer)) {
    ++cursorReports_;
    if (cursorReports_ == 1) terminal_.encodingColumn = report->column;
    if (cursorReports_ == 2) {
      terminal_.sizeRows = report->row;
      terminal_.sizeColumns = report->column;
    }
    // The questions of the first contact are the link's first measures.
    if (cursorReports_ <= 2) pacer_.Link().RoundTrip(Now() - questionsSentAt_, questionsBytes_);
    pacer_.TakeAnswer(Now());
  } else {
    TakeFarEndAnswer(answer, terminal_);
  }
}

std::string DoorDisplay::Notice() const {
  return started_ ? limits_.Notice(Now()) : std::string{};
}

std::int64_t DoorDisplay::NextTimer() const {
  // The next moment a notice comes or goes, the run ends, held bytes are given up or a round
  // trip is, as a wait from now.
  const std::int64_t now = Now();
  std::int64_t next = limits_.NextChange(now).value_or(kNever);
  if (const auto giveUp = decoder_.GiveUpAt(); giveUp && *giveUp > now)
    next = std::min(next, *giveUp);
  if (const auto giveUp = pacer_.GiveUpAt()) next = std::min(next, std::max(now, *giveUp));
  return next == kNever ? kNever : next - now;
}

void DoorDisplay::CheckLimits() {
  if (!asked_) return;  // the terminal's answers first: where its last row is
  const std::int64_t now = Now();
  if (const auto ending = limits_.Reached(now))
    End(ending->exitCode, ending->reason, ending->message);
  // A lost answer holds the frames up no longer; a late one then counts for nothing.
  if (pacer_.Waiting() && pacer_.MaySend(now)) pacer_.Forget();
  if (Notice() != shownNotice_) dirty_ = true;
}

void DoorDisplay::End(int code, const std::string& why, std::string_view message) {
  endCode_ = code;
  endReason_ = why;
  if (code == kHangUpExitCode) {
    output_.Drop();
  } else if (!message.empty()) {
    output_.Drop();
    std::string out = "\x1b[0m";
    // A CTerm's status line comes back first and takes the bottom row from the page; the
    // notice then goes on the last row left (the terminal keeps the cursor within it), where
    // nothing covers it.
    if (terminal_.cterm) {
      out += "\x1b[1$~";
      statusLineBack_ = true;
    }
    out += "\x1b[" + std::to_string(rows_) + ";1H\x1b[K";
    out += message;
    Send(out);
    noticeShown_ = true;
  }
  EndRun(code, {});
}

// ---- frames -------------------------------------------------------------------------------------

void DoorDisplay::Start(Machine& machine) {
  Begin();
  started_ = true;
  limits_.KeyAt(Now());
  writer_.Forget();
  dirty_ = true;
  HandleEvents(&machine);
  for (const KeyStroke& key : earlyKeys_) machine.keyboard.Push(key, KeyOrigin::Display);
  earlyKeys_.clear();
}

bool DoorDisplay::CanSendFrame() const {
  return output_.Empty() && !pacer_.Waiting();
}

std::string DoorDisplay::SixelFrame(const Machine& machine) {
  SixelSource& source = *sixelSource_;
  if (source.valid && source.frameBuffer == machine.frameBuffer && source.dac == machine.dac)
    return {};
  source = {true, machine.frameBuffer, machine.dac};
  RenderPicture(machine, *picture_);
  std::string image;
  AppendCtermSixel(sixel_, *picture_, image);
  return image;
}

void DoorDisplay::Compose(const Machine& machine, std::string& out) {
  const bool palette = terminal_.paletteChanges;
  shownNotice_ = Notice();
  // The title as sixels where the caller's terminal draws them, and while no notice needs the
  // bottom row; in blocks once the link has been found too slow for them.
  bool asSixel = machine.mode == VideoMode::Graphics && !picturesInBlocks_ &&
                 terminal_.SixelTitle(rows_) && shownNotice_.empty();
  if (asSixel != shownSixel_) sixelSource_->valid = false;
  std::string image;
  if (asSixel) image = SixelFrame(machine);
  if (!image.empty() && !CarriesInGoodTime(pacer_.Link(), image.size())) {
    picturesInBlocks_ = true;
    const auto rate = pacer_.Link().BytesPerSecond();
    log_->Write("the title goes on in blocks: the link carries " +
                std::to_string(rate.value_or(0)) + " bytes a second");
    asSixel = false;
    image.clear();
  }
  if (palette) {
    // The terminal's 16 colours follow the DAC in text mode; pictures are drawn in the
    // standard ones.
    for (int colour = 0; colour < 16; ++colour) {
      const Rgb wanted = machine.mode == VideoMode::Text
                             ? TextColour(machine.dac, colour)
                             : StandardColours()[static_cast<std::size_t>(colour)];
      if (wanted == shownPalette_[colour]) continue;
      shownPalette_[colour] = wanted;
      paletteChanged_ = true;
      out += OscColour(AnsiColourNumber(colour), wanted);
    }
  }
  if (screen_.columns() != columns_ || screen_.rows() != rows_)
    screen_ = CellGrid(columns_, rows_, kClearedCell);
  else
    screen_.Fill(kClearedCell);
  const CellArea area = view_.Follow(machine, columns_, rows_);
  if (machine.mode == VideoMode::Text)
    DrawPage(machine, CallerPageColours(machine.dac, palette), true, area, screen_);
  else if (!asSixel)
    DrawBlockPicture(machine, area, screen_);
  CursorPlacement cursor{machine.CursorVisible(), area.left + machine.cursor.column,
                         area.top + machine.cursor.row};
  if (!shownNotice_.empty()) {
    OverlayNotice(shownNotice_, rows_ - 1, screen_);
    if (cursor.row == rows_ - 1) cursor.visible = false;
  }
  // A view moved over the page is drawn afresh on a cleared screen, and so is the first text
  // page after the picture, and the picture when it changes between sixels and blocks: on a
  // slow link no part of the picture stays under the page.
  if (view_.Top() != shownTop_ ||
      (machine.mode == VideoMode::Text && shownMode_ == VideoMode::Graphics) ||
      asSixel != shownSixel_)
    writer_.Forget();
  shownMode_ = machine.mode;
  shownTop_ = view_.Top();
  shownSixel_ = asSixel;
  // Under the image the cells are the image's: written never, cleared once.
  if (asSixel) screen_.Fill(Cell{kImageCell, 0, 0});
  writer_.Encode(screen_, cursor, false, out);
  if (!image.empty()) {
    out += image;
    writer_.ForgetCursorAndColours();
  }
}

void DoorDisplay::Present(const Machine& machine) {
  std::string frame;
  Compose(machine, frame);
  dirty_ = false;
  if (frame.empty()) return;
  // The round trip: the answer to this question comes once the terminal has taken the frame.
  if (AnswersReports()) {
    frame += pacer_.Query();
    pacer_.Sent(Now(), frame.size());
  }
  Send(frame);
}

void DoorDisplay::RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) {
  dirty_ = true;  // the program has run since the last call
  while (true) {
    Service(&machine);
    const MachineTime wall = machine.clock.WallNow();
    if (wakeOnInput && (machine.keyboard.HasCode() || machine.keyboard.BreakRequested())) {
      machine.clock.CatchUpWithWall();
      return;
    }
    const MachineTime moment = std::min(wall, deadline);
    const bool frameDue = FrameAt(moment) > lastFrame_;
    if (dirty_ && frameDue && CanSendFrame()) {
      lastFrame_ = FrameAt(moment);
      Present(machine);
    }
    if (wall >= deadline) {
      machine.clock.AdvanceTo(deadline);
      return;
    }
    std::int64_t wait = NextTimer();
    if (deadline != kNever) wait = std::min<std::int64_t>(wait, deadline - wall);
    if (dirty_ && !frameDue && CanSendFrame())
      wait = std::min<std::int64_t>(wait, FrameStart(lastFrame_ + 1) - wall);
    Sleep(std::max<std::int64_t>(0, wait));
  }
}

void DoorDisplay::Poll(Machine& machine) {
  if (started_) Service(&machine);
}

// ---- output -------------------------------------------------------------------------------------

void DoorDisplay::Send(std::string_view bytes) {
  output_.Send(bytes);
  Flush();
}

void DoorDisplay::SendProtocol(std::string_view bytes) {
  output_.SendProtocol(bytes);
  Flush();
}

void DoorDisplay::Flush() {
  if (const std::optional<std::string> broken = output_.Flush(); broken && !stopped_)
    End(kHangUpExitCode, *broken, {});
  // What was left out for want of room is made good by a frame drawn anew.
  if (output_.TakeOverflow()) {
    writer_.Forget();
    dirty_ = true;
  }
}

void DoorDisplay::Sleep(std::int64_t timeoutNs) {
  pollfd polled[3] = {{link_.Input(), POLLIN, 0},
                      {link_.Output(), static_cast<short>(output_.Empty() ? 0 : POLLOUT), 0},
                      {CaughtSignalDescriptor(), POLLIN, 0}};
  const nfds_t count = polled[2].fd >= 0 ? 3 : 2;
  if (timeoutNs == kNever) {
    ::ppoll(polled, count, nullptr, nullptr);
    return;
  }
  const timespec timeout{static_cast<time_t>(timeoutNs / kSecond),
                         static_cast<long>(timeoutNs % kSecond)};
  ::ppoll(polled, count, &timeout, nullptr);
}

// ---- the end ------------------------------------------------------------------------------------

void DoorDisplay::ShowLastWords() {
  // What the caller types meanwhile is dropped; a hang-up or a signal ends the wait.
  const std::int64_t until = Now() + kLastWordsShownFor;
  char dropped[kSliceBytes];
  for (std::int64_t now = Now(); now < until && CaughtSignal() == 0; now = Now()) {
    pollfd polled[2] = {{link_.Input(), POLLIN, 0}, {CaughtSignalDescriptor(), POLLIN, 0}};
    const std::int64_t left = until - now;
    const timespec timeout{static_cast<time_t>(left / kSecond), static_cast<long>(left % kSecond)};
    if (::ppoll(polled, polled[1].fd >= 0 ? 2 : 1, &timeout, nullptr) <= 0 ||
        polled[0].revents == 0)
      continue;
    const ssize_t got = ::read(link_.Input(), dropped, sizeof dropped);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return;
  }
}

void DoorDisplay::FileInPlace(std::string_view /*name*/) {
  // The sysop learns of the application as soon as it is there, not only once the caller
  // has left the closing page.
  if (!folder_ || applicationLogged_) return;
  if (const auto written = folder_->Application()) {
    log_->Write("application written: " + written->path.string() + ", " +
                std::to_string(written->size) + " bytes, " + RoleOf(written->path));
    applicationLogged_ = true;
  }
}

bool DoorDisplay::NoteEnd(int exitCode, std::string_view standardOutputText,
                          std::string_view standardErrorLine) {
  programExitCode_ = exitCode;
  errorLine_ = standardErrorLine;
  // The caller's connection is the program's standard output: its last words (a run-time
  // error) go there, shown with the last page, while the caller is still there to read them.
  if (!begun_ || endCode_ == kHangUpExitCode) return false;
  lastOutput_ = standardOutputText;
  return true;
}

void DoorDisplay::Stop(const Machine& machine) {
  if (stopped_) return;
  stopped_ = true;
  if (begun_ && endCode_ != kHangUpExitCode) {
    std::string last;
    if (started_ && endCode_ == 0) {
      shownNotice_.clear();
      Compose(machine, last);
    }
    if (paletteChanged_) last += "\x1b]104\x1b\\";
    if (terminal_.cterm && !statusLineBack_) last += "\x1b[1$~";
    // The cursor shown, in the standard colours, wrapping again: after a notice, where the
    // notice left it; otherwise below what is in sight.
    last += "\x1b[0m\x1b[?7h";
    if (!noticeShown_) {
      const int below = std::min(
          rows_,
          started_ ? PageArea(columns_, rows_, view_.Top()).top + machine.cursor.row + 2 : 2);
      last += "\x1b[" + std::to_string(std::max(1, below)) + ";1H";
      last += CallerText(lastOutput_);
    }
    last += "\x1b[?25h";
    Send(last);
    output_.FlushFor(kLastBytesTimeout);
    // The program's last page or the door's notice, unless the board has ended the run.
    if (noticeShown_ || endReason_.empty()) ShowLastWords();
  }
  link_.EndCall(endCode_ == kHangUpExitCode ? 0 : kEndOfCallDrain);
  link_.GiveBack();
  if (folder_) {
    if (!applicationLogged_) log_->Write("no application written");
    folder_->Leave();
  }
  // The program's line for the standard error goes into the log as a line of its own, with
  // the time and the node; the standard error itself (the log, or nowhere) gets no copy.
  if (!errorLine_.empty() && log_->Descriptor() >= 0) {
    for (std::string_view rest = errorLine_; !rest.empty();) {
      const std::size_t end = rest.find('\n');
      if (const std::string_view line = rest.substr(0, end); !line.empty()) log_->Write(line);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    if (const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC); nowhere >= 0) {
      ::dup2(nowhere, STDERR_FILENO);
      ::close(nowhere);
    }
  }
  // Whichever way the run ended, the line names the status the board gets.
  const bool doorEnded = !endReason_.empty();
  log_->Write("end: " + (doorEnded ? endReason_ : std::string("the program ended")) +
              " (exit status " + std::to_string(doorEnded ? endCode_ : programExitCode_) + "), " +
              std::to_string(output_.BytesSent()) + " bytes sent");
}

}  // namespace zdn

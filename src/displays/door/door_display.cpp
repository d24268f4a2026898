#include "displays/door/door_display.h"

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
#include "machine/exit_chain.h"

namespace zdn {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
// How long the terminal may take to answer the questions at the start: a modem or another
// continent is slow.
constexpr std::int64_t kFirstAnswerTimeout = 2 * kSecond;
constexpr std::int64_t kSizeAnswerTimeout = 2 * kSecond;
// A frame's round trip that takes longer than this, and than the frame takes at 1200 bit/s, is
// given up (the answer was lost): the next frame goes anyway. Giving up sooner would fill the
// connection's buffers with frames a slow caller then has to wait through.
constexpr std::int64_t kRoundTripTimeout = 3 * kSecond;
constexpr std::int64_t kSlowestBitsPerSecond = 1200;
// The last bytes of a run (the final page, the modes given back) may take this long to go.
constexpr std::int64_t kLastBytesTimeout = 2 * kSecond;
constexpr std::int64_t kNoticeShownFor = 10 * kSecond;
constexpr std::int64_t kIdleWarning = 30 * kSecond;
constexpr std::string_view kAskCursor = "\x1b[6n";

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

// The ANSI colour number of each VGA colour number.
constexpr std::array<int, 16> kAnsiIndex = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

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
                  .count()) {
  if (caller_.minutesLeft)
    timeUpAt_ = std::max<std::int64_t>(1, *caller_.minutesLeft * 60 * kSecond);
  const Palette standard = StandardTextPalette();
  for (int colour = 0; colour < 16; ++colour) shownPalette_[colour] = TextColour(standard, colour);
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

// ---- the first contact --------------------------------------------------------------------

void DoorDisplay::Begin() {
  if (begun_) return;
  begun_ = true;
  CatchHangUpSignals();
  link_.TakeModes();
  lastInputAt_ = Now();
  if (telnet_) {
    SendProtocol(TelnetLayer::Opening());
  }
  AskTerminal();
  Send("\x1b[0m\x1b[2J\x1b[1;1H\x1b[?7l");
}

void DoorDisplay::AskTerminal() {
  Send(kFirstQuestions);
  WaitForReports(1, kFirstAnswerTimeout);
  if (cursorReports_ >= 1) reportsAnswered_ = true;
  if (terminal_.cterm) Send(kCtermQuestions);
  Send(kSizeQuestion);
  WaitForReports(2, reportsAnswered_ ? kSizeAnswerTimeout : kSecond / 2);
  if (telnet_) terminal_.terminalType = telnetLayer_.TerminalType();
  std::optional<int> ptyRows, nawsRows;
  if (const int rows = link_.PtyRows(); rows > 0) ptyRows = rows;
  if (const auto size = telnetLayer_.Size(); size && size->rows > 0) nawsRows = size->rows;
  rows_ = terminal_.ViewRows(ptyRows, nawsRows, caller_.dropFileRows);
  writer_.SetUtf8(terminal_.Utf8());
  // Terminals that answer the device attributes question know autowrap; some that do not
  // scroll the screen when its last cell is written.
  writer_.SetSparesLastCell(!terminal_.answeredAttributes);
  decoder_.SetUtf8(terminal_.Utf8());
  std::string connection = link_.IsSocket() ? "socket" : (link_.IsTerminal() ? "pty" : "pipes");
  if (telnet_) connection += " with telnet";
  log_->Write("start: " + connection + "; " + terminal_.Describe(rows_));
  asked_ = true;
}

void DoorDisplay::WaitForReports(int reports, std::int64_t timeoutNs) {
  const std::int64_t giveUp = Now() + timeoutNs;
  while (cursorReports_ < reports) {
    Flush();
    const std::int64_t now = Now();
    if (now >= giveUp) return;
    Sleep(giveUp - now);
    Service(nullptr);
  }
}

// ---- before the machine is on show -----------------------------------------------------------

bool DoorDisplay::WriteBeforeStart(std::string_view text) {
  Begin();
  std::string out;
  for (char c : text) {
    if (c == '\n') continue;  // never a line feed: boards make it CR LF
    writer_.AppendCharacter(static_cast<std::uint8_t>(c), out);
  }
  Send(out);
  return true;
}

std::optional<std::string> DoorDisplay::ReadLineBeforeStart() {
  Begin();
  std::string line;
  while (true) {
    Service(nullptr);
    if (earlyBreak_) End(kBreakExitCode, "Ctrl+C", {});
    while (!earlyKeys_.empty()) {
      const KeyStroke key = earlyKeys_.front();
      earlyKeys_.pop_front();
      if (key.code == 13) return line;
      if (key.code == 8 && !line.empty()) {
        line.pop_back();
        Send("\b \b");
      } else if (key.code >= 0x20 && key.code != 0x7F && line.size() < 255) {
        line += static_cast<char>(key.code);
        std::string echo;
        writer_.AppendCharacter(key.code, echo);
        Send(echo);
      }
    }
    Sleep(NextTimer());
  }
}

// ---- input and limits ---------------------------------------------------------------------------

void DoorDisplay::Service(Machine* machine) {
  if (const int signal = HangUpSignal(); signal != 0)
    End(kHangUpExitCode, signal == SIGHUP ? "SIGHUP" : "SIGTERM", {});
  ReadInput();
  decoder_.Expire(Now(), events_);
  HandleEvents(machine);
  Flush();
  CheckLimits();
}

void DoorDisplay::ReadInput() {
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(link_.Input(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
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
  }
}

void DoorDisplay::HandleEvents(Machine* machine) {
  for (const DoorEvent& event : events_) {
    switch (event.kind) {
      case DoorEvent::Kind::Key:
        lastInputAt_ = Now();
        if (machine != nullptr)
          machine->keyboard.Push(event.key, KeyOrigin::Display);
        else
          earlyKeys_.push_back(event.key);
        break;
      case DoorEvent::Kind::Break:
        lastInputAt_ = Now();
        if (machine != nullptr)
          machine->keyboard.RequestBreak();
        else
          earlyBreak_ = true;
        break;
      case DoorEvent::Kind::CursorReport:
        ++cursorReports_;
        if (cursorReports_ == 1) terminal_.encodingColumn = event.column;
        if (cursorReports_ == 2) {
          terminal_.sizeRows = event.row;
          terminal_.sizeColumns = event.column;
        }
        awaitingReport_ = false;
        reportsAnswered_ = true;
        break;
      case DoorEvent::Kind::DeviceAttributes:
        terminal_.TakeAttributes(event.text);
        break;
    }
  }
  events_.clear();
}

std::string DoorDisplay::Notice() const {
  if (!started_) return {};
  const std::int64_t now = Now();
  if (caller_.idleSeconds > 0) {
    const std::int64_t idleAt = lastInputAt_ + caller_.idleSeconds * kSecond;
    if (now >= idleAt - IdleWarning())
      return "No key for a while: the door closes in " + std::to_string(IdleWarning() / kSecond) +
             " seconds unless you press one.";
  }
  if (timeUpAt_ > 0) {
    for (int minutes : {2, 1}) {
      const std::int64_t at = timeUpAt_ - minutes * 60 * kSecond;
      if (now >= at && now < at + kNoticeShownFor)
        return minutes == 2 ? "You have 2 minutes left." : "You have 1 minute left.";
    }
  }
  return {};
}

std::int64_t DoorDisplay::IdleWarning() const {
  // Half the idle time when that is shorter than the usual warning.
  return std::min<std::int64_t>(kIdleWarning, caller_.idleSeconds * kSecond / 2);
}

std::int64_t DoorDisplay::NextTimer() const {
  // The next moment a notice comes or goes or the run ends, as a wait from now.
  const std::int64_t now = Now();
  std::int64_t next = kNever;
  auto consider = [&](std::int64_t at) {
    if (at > now) next = std::min(next, at);
  };
  if (caller_.idleSeconds > 0) {
    const std::int64_t idleAt = lastInputAt_ + caller_.idleSeconds * kSecond;
    consider(idleAt - IdleWarning());
    consider(idleAt);
  }
  if (timeUpAt_ > 0) {
    for (int minutes : {2, 1}) {
      consider(timeUpAt_ - minutes * 60 * kSecond);
      consider(timeUpAt_ - minutes * 60 * kSecond + kNoticeShownFor);
    }
    consider(timeUpAt_);
  }
  if (const auto giveUp = decoder_.GiveUpAt()) consider(*giveUp);
  if (awaitingReport_) consider(reportGivenUpAt_);
  return next == kNever ? kNever : next - now;
}

void DoorDisplay::CheckLimits() {
  if (!asked_) return;  // the terminal's answers first: where its last row is
  const std::int64_t now = Now();
  if (caller_.idleSeconds > 0 && now >= lastInputAt_ + caller_.idleSeconds * kSecond)
    End(kIdleExitCode, "idle for " + std::to_string(caller_.idleSeconds) + " seconds",
        "Too long without a key: the door closes.");
  if (timeUpAt_ > 0 && now >= timeUpAt_)
    End(kTimeUpExitCode, "time up", "Your time is up: the door closes.");
  if (awaitingReport_ && now >= reportGivenUpAt_) awaitingReport_ = false;
  if (Notice() != shownNotice_) dirty_ = true;
}

void DoorDisplay::End(int code, const std::string& why, std::string_view message) {
  endCode_ = code;
  endReason_ = why;
  if (code == kHangUpExitCode) {
    hungUp_ = true;
    pending_.clear();
    pendingFrom_ = 0;
  } else if (!message.empty()) {
    pending_.clear();
    pendingFrom_ = 0;
    std::string out = "\x1b[0m\x1b[" + std::to_string(rows_) + ";1H\x1b[K";
    out += message;
    Send(out);
  }
  ExitProgram(code);
}

// ---- frames -------------------------------------------------------------------------------------

void DoorDisplay::Start(Machine& machine) {
  Begin();
  started_ = true;
  lastInputAt_ = Now();
  writer_.Forget();
  dirty_ = true;
  HandleEvents(&machine);
  for (const KeyStroke& key : earlyKeys_) machine.keyboard.Push(key, KeyOrigin::Display);
  earlyKeys_.clear();
}

bool DoorDisplay::CanSendFrame() const {
  return pending_.empty() && !awaitingReport_;
}

void DoorDisplay::Compose(const Machine& machine, std::string& out) {
  DoorPage page{};
  const bool palette = terminal_.paletteChanges;
  if (machine.mode == VideoMode::Graphics)
    PictureCells(machine, page);
  else
    TextPageCells(machine, palette ? OwnTextColours() : NearestTextColours(machine.dac), page);
  if (palette) {
    // The terminal's 16 colours follow the DAC in text mode; pictures are drawn in the
    // standard ones.
    const Palette standard = StandardTextPalette();
    for (int colour = 0; colour < 16; ++colour) {
      const Rgb wanted =
          TextColour(machine.mode == VideoMode::Text ? machine.dac : standard, colour);
      if (wanted == shownPalette_[colour]) continue;
      shownPalette_[colour] = wanted;
      paletteChanged_ = true;
      out += OscColour(kAnsiIndex[colour], wanted);
    }
  }
  DoorCursor cursor{machine.CursorVisible(), machine.cursor.column, machine.cursor.row};
  // The view keeps the cursor's row in sight; without a cursor it stays where it was.
  const int lastTop = kTextRows - std::min(rows_, kTextRows);
  if (cursor.visible) top_ = std::clamp(cursor.row - (rows_ - 1), 0, lastTop);
  top_ = std::clamp(top_, 0, lastTop);
  shownNotice_ = Notice();
  if (!shownNotice_.empty()) {
    OverlayNotice(shownNotice_, top_ + std::min(rows_, kTextRows) - 1, page);
    if (cursor.row == top_ + rows_ - 1) cursor.visible = false;
  }
  writer_.Encode(page, top_, std::min(rows_, kTextRows), cursor, out);
}

void DoorDisplay::Present(const Machine& machine) {
  std::string frame;
  Compose(machine, frame);
  dirty_ = false;
  if (frame.empty()) return;
  // The round trip: the answer to this question comes once the terminal has taken the frame.
  if (reportsAnswered_) {
    frame += kAskCursor;
    awaitingReport_ = true;
    reportGivenUpAt_ =
        Now() + kRoundTripTimeout +
        static_cast<std::int64_t>(frame.size()) * 10 * kSecond / kSlowestBitsPerSecond;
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
  if (!telnet_) return SendProtocol(bytes);
  std::string escaped;
  TelnetLayer::Escape(bytes, escaped);
  SendProtocol(escaped);
}

void DoorDisplay::SendProtocol(std::string_view bytes) {
  if (bytes.empty() || hungUp_) return;
  if (pendingFrom_ > 0 && pendingFrom_ == pending_.size()) {
    pending_.clear();
    pendingFrom_ = 0;
  }
  pending_ += bytes;
  Flush();
}

void DoorDisplay::Flush() {
  while (pendingFrom_ < pending_.size() && !hungUp_) {
    const ssize_t written =
        ::write(link_.Output(), pending_.data() + pendingFrom_, pending_.size() - pendingFrom_);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (written <= 0) {
      const std::string why = std::string("write: ") + std::strerror(errno);
      if (stopped_) {
        hungUp_ = true;
        return;
      }
      End(kHangUpExitCode, why, {});
    }
    bytesSent_ += static_cast<std::uint64_t>(written);
    pendingFrom_ += static_cast<std::size_t>(written);
  }
  pending_.clear();
  pendingFrom_ = 0;
}

void DoorDisplay::FlushFor(std::int64_t timeoutNs) {
  const std::int64_t giveUp = Now() + timeoutNs;
  while (!pending_.empty() && !hungUp_) {
    Flush();
    const std::int64_t now = Now();
    if (pending_.empty() || now >= giveUp) return;
    pollfd polled{link_.Output(), POLLOUT, 0};
    ::poll(&polled, 1, static_cast<int>((giveUp - now) / 1'000'000) + 1);
  }
}

void DoorDisplay::Sleep(std::int64_t timeoutNs) {
  pollfd polled[3] = {{link_.Input(), POLLIN, 0},
                      {link_.Output(), static_cast<short>(pending_.empty() ? 0 : POLLOUT), 0},
                      {HangUpDescriptor(), POLLIN, 0}};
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

void DoorDisplay::Stop(const Machine& machine) {
  if (stopped_) return;
  stopped_ = true;
  if (begun_ && !hungUp_) {
    std::string last;
    if (started_ && endCode_ == 0) {
      shownNotice_.clear();
      Compose(machine, last);
    }
    if (paletteChanged_) last += "\x1b]104\x1b\\";
    if (terminal_.cterm) last += "\x1b[1$~";
    // The cursor below what is in sight, shown, in the standard colours, wrapping again.
    const int below = std::min(rows_, started_ ? machine.cursor.row - top_ + 2 : 2);
    last += "\x1b[0m\x1b[?7h\x1b[" + std::to_string(std::max(1, below)) + ";1H\x1b[?25h";
    Send(last);
    FlushFor(kLastBytesTimeout);
  }
  link_.GiveBack();
  if (folder_) {
    if (const auto written = folder_->Application()) {
      log_->Write("application written: " + written->path.string() + ", " +
                  std::to_string(written->size) + " bytes, " + RoleOf(written->path));
    } else {
      log_->Write("no application written");
    }
    folder_->Leave();
  }
  std::string end = "end: ";
  if (endReason_.empty())
    end += "the program ended";
  else
    end += endReason_ + " (exit status " + std::to_string(endCode_) + ")";
  log_->Write(end + ", " + std::to_string(bytesSent_) + " bytes sent");
}

}  // namespace zdn

// SPDX-License-Identifier: MIT
// The door's first contact with the caller: the questions to the terminal, and the banner
// and its line before the machine is on show.
#include <algorithm>

#include "displays/door/door_display.h"
#include "machine/dos/cp437.h"
#include "machine/dos/exit_chain.h"

namespace zdn {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
// How long the terminal may take to answer the questions at the start: a modem or another
// continent is slow.
constexpr std::int64_t kFirstAnswerTimeout = 2 * kSecond;
constexpr std::int64_t kSizeAnswerTimeout = 2 * kSecond;

}  // namespace

// ---- the first contact --------------------------------------------------------------------

void DoorDisplay::Begin() {
  if (begun_) return;
  begun_ = true;
  link_.TakeModes();
  limits_.KeyAt(Now());
  if (telnet_) {
    SendProtocol(TelnetLayer::Opening());
  }
  AskTerminal();
  Send("\x1b[0m\x1b[2J\x1b[1;1H\x1b[?7l");
}

void DoorDisplay::AskTerminal() {
  Ask(kCallerFirstQuestions);
  WaitForReports(1, kFirstAnswerTimeout);
  if (terminal_.cterm)
    Ask(std::string(kCallerCtermQuestions) + std::string(kCallerSizeQuestion));
  else
    Ask(kCallerSizeQuestion);
  WaitForReports(2, AnswersReports() ? kSizeAnswerTimeout : kSecond / 2);
  if (telnet_) terminal_.terminalType = telnetLayer_.TerminalType();
  std::optional<int> ptyColumns, ptyRows, nawsColumns, nawsRows;
  if (const int rows = link_.PtyRows(); rows > 0) ptyRows = rows;
  if (const int columns = link_.PtyColumns(); columns > 0) ptyColumns = columns;
  if (const auto size = telnetLayer_.Size(); size && size->rows > 0) {
    nawsColumns = size->columns;
    nawsRows = size->rows;
  }
  rows_ = terminal_.ViewRows(ptyRows, nawsRows, caller_.dropFileRows);
  columns_ = terminal_.ViewColumns(ptyColumns, nawsColumns);
  writer_.Profile() = CallerEncoding(terminal_.Utf8());
  // Terminals that answer the device attributes question know autowrap; some that do not
  // scroll the screen when its last cell is written.
  writer_.Profile().sparesLastCell = !terminal_.answered;
  decoder_.SetCodeset(terminal_.Utf8() ? Codeset::Utf8 : Codeset::Cp437);
  std::string connection = link_.IsSocket() ? "socket" : (link_.IsTerminal() ? "pty" : "pipes");
  if (telnet_) connection += " with telnet";
  std::string start = "start: " + connection + "; " + terminal_.Describe(rows_);
  start += "; drop file " + (caller_.dropFile.empty() ? std::string("none") : caller_.dropFile);
  if (const std::optional<int> minutes = caller_.minutesLeft)
    start +=
        ", " + std::to_string(*minutes) + (*minutes == 1 ? " minute" : " minutes") + " allowed";
  else
    start += ", no time limit";
  if (folder_) start += "; applications go under " + folder_->Base().string();
  log_->Write(start);
  asked_ = true;
}

void DoorDisplay::Ask(std::string_view questions) {
  questionsSentAt_ = Now();
  questionsBytes_ = questions.size();
  Send(questions);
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

std::string DoorDisplay::CallerText(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Never a line feed (boards make it CR LF), nor a line end: the door places by addressing.
    if (c == '\n' || c == '\r') continue;
    AppendCellCharacter(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)), writer_.Profile());
  }
  return out;
}

void DoorDisplay::WriteBeforeStart(Machine& /*machine*/, std::string_view text) {
  Begin();
  Send(CallerText(text));
}

std::string DoorDisplay::ReadLineBeforeStart(Machine& machine, std::size_t capacity) {
  Begin();
  std::string line;
  while (true) {
    Service(nullptr);
    // Ctrl+C ends the program at its line as at any other input.
    if (earlyBreak_) EndRun(kBreakExitCode, {});
    while (!earlyKeys_.empty()) {
      const KeyStroke key = earlyKeys_.front();
      earlyKeys_.pop_front();
      if (key.code == 13) {
        machine.clock.CatchUpWithWall();
        if (line.size() > capacity) line.resize(capacity);
        return line;
      }
      if (key.code == 8 && !line.empty()) {
        line.pop_back();
        Send("\b \b");
      } else if (key.code >= 0x20 && key.code != 0x7F && line.size() < 255) {
        line += static_cast<char>(key.code);
        std::string echo;
        AppendCellCharacter(echo, Cp437ToUnicode(key.code), writer_.Profile());
        Send(echo);
      }
    }
    Sleep(NextTimer());
  }
}

}  // namespace zdn

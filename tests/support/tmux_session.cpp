// SPDX-License-Identifier: MIT
#include "support/tmux_session.h"

#include <unistd.h>

#include <thread>

#include "support/run_zdnapp.h"
#include "support/shell_command.h"

namespace zdn::testing {

// Drives a terminal through the tmux command line and examines the text it shows. Each TmuxSession
// method builds an argument string and passes it to Tmux, which adds the session's socket and runs
// it through the shell. Since the program in the pane runs on its own, tests wait with WaitFor or
// WaitForText before relying on the screen.
bool HasBlockSymbols(const std::string& text) {
  // U+2580 to U+259F are E2 96 80 to E2 96 9F in UTF-8.
  for (std::size_t at = 0; at + 2 < text.size(); ++at)
    if (text[at] == '\xe2' && text[at + 1] == '\x96') return true;
  return false;
}

TmuxSession::TmuxSession(int columns, int rows, const std::string& command) {
  folder_ = FreshFolder();
  // A socket in a fresh folder keeps this server apart from others, so kill-server in the
  // destructor ends only this one.
  socket_ = (folder_ / "socket").string();
  Tmux("-f /dev/null new-session -d -s test -x " + std::to_string(columns) + " -y " +
       std::to_string(rows) + " " + Quote(command));
}

TmuxSession::~TmuxSession() {
  Tmux("kill-server");
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string TmuxSession::Tmux(const std::string& arguments) {
  return RunCommand("tmux -S " + Quote(socket_) + " " + arguments + " 2>/dev/null");
}

void TmuxSession::Keys(const std::vector<std::string>& keys) {
  std::string arguments = "send-keys -t test";
  for (const auto& key : keys) arguments += " " + Quote(key);
  Tmux(arguments);
}

void TmuxSession::Type(const std::string& text) {
  // With -l the text is not looked up as key names: "Enter" types five letters.
  Tmux("send-keys -t test -l " + Quote(text));
}

std::string TmuxSession::Capture(bool escapes, bool history) {
  // "-S -" starts the capture at the beginning of the history.
  return Tmux(std::string("capture-pane -p -t test") + (escapes ? " -e" : "") +
              (history ? " -S -" : ""));
}

void TmuxSession::KillPane() {
  // Another window keeps the server, and so the test's session, alive.
  Tmux("new-window -d -t test 'exec sleep 600'");
  Tmux("kill-pane -t test:0.0");
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux("resize-window -t test -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxSession::Format(const std::string& format) {
  std::string value = Tmux("display-message -p -t test " + Quote(format));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

bool TmuxSession::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < giveUp) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last check catches a condition that came true during the final sleep, and gives a zero
  // timeout one try.
  return done();
}

bool TmuxSession::WaitForText(const std::string& text, std::chrono::milliseconds timeout) {
  return WaitFor([&] { return Capture().find(text) != std::string::npos; }, timeout);
}

}  // namespace zdn::testing

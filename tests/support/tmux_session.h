// SPDX-License-Identifier: MIT
// A real terminal for tests: a tmux server of its own (private socket), one pane of a fixed
// size running a command, typed into with send-keys and read with capture-pane.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zdn::testing {

// The pane shows a picture: block elements (U+2580 to U+259F), which draw the graphics modes
// in a terminal, are in `text`.
bool HasBlockSymbols(const std::string& text);

class TmuxSession {
 public:
  TmuxSession(int columns, int rows, const std::string& command);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Key names as send-keys takes them ("Enter", "Down", "C-c").
  void Keys(const std::vector<std::string>& keys);
  // Text typed as it stands.
  void Type(const std::string& text);
  // The pane's text; with `escapes`, with its colours as SGR sequences; with `history`, with
  // the lines scrolled off the top too.
  std::string Capture(bool escapes = false, bool history = false);
  // The pane goes, as a terminal window closed: its programs lose their terminal.
  void KillPane();
  // The window and its pane take a new size, as a person's resizing does.
  void Resize(int columns, int rows);
  // A tmux format about the pane, such as "#{alternate_on}".
  std::string Format(const std::string& format);

  // Polls until `done` holds; false after `timeout`.
  bool WaitFor(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));
  bool WaitForText(const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(30));

 private:
  std::string Tmux(const std::string& arguments);
  std::filesystem::path folder_;
  std::string socket_;
};

}  // namespace zdn::testing

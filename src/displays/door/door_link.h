// SPDX-License-Identifier: MIT
// The caller's connection as the board hands it over: the standard streams (a pty, or pipes),
// a socket whose descriptor is on the command line, or a TCP server on 127.0.0.1 to connect
// to. A pty is put in raw mode and every descriptor made non-blocking; all of it is given back
// as it was on every way out, a crash included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zdn {

class DoorLink {
 public:
  // `io` is stdio, fd:N or connect:PORT.
  static std::optional<DoorLink> Open(std::string_view io, std::string& error);
  DoorLink(DoorLink&& other) noexcept;
  DoorLink& operator=(DoorLink&&) = delete;
  ~DoorLink();

  int Input() const { return input_; }
  int Output() const { return output_; }
  bool IsSocket() const { return socket_; }
  bool IsTerminal() const { return terminal_; }
  // The rows and columns the pty says the caller's screen has; 0 when it does not know.
  int PtyRows() const;
  int PtyColumns() const;
  // Raw mode on a pty: no echo, no line editing, no signals, no flow control (Ctrl+S is the
  // line editor's), no output processing.
  void TakeModes();
  // The modes and descriptor flags as they were found. Safe to call twice, and in a signal
  // handler.
  void GiveBack();
  // The end of a call on a socket: after what was sent, the caller is told the door has no
  // more to say (a FIN), and what the caller still sends is read and dropped for up to
  // `drainNs` or until the caller closes too. A socket closed with bytes unread is reset, and
  // the caller's terminal reports an error where the call simply ended. Nothing on a pty or
  // pipes; once only.
  void EndCall(std::int64_t drainNs);

 private:
  DoorLink() = default;
  int input_ = -1;
  int output_ = -1;
  bool socket_ = false;
  bool terminal_ = false;
  bool owned_ = false;  // the descriptors are the door's to close
  bool ended_ = false;
};

}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/door/door_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "displays/door/application_folder.h"
#include "machine/seam/crash_clean_up.h"

namespace zdn {
namespace {

// Kept where a fatal signal's handler can reach them: one link per process.
struct SavedModes {
  int terminal = -1;
  termios modes{};
  int descriptors[2] = {-1, -1};
  int flags[2] = {0, 0};
  // True only between TakeModes and Restore; the other fields mean something only then.
  bool taken = false;
};
SavedModes saved;
// The door's own signals end the run in its loop (CatchDoorSignals); a crash cannot wait.
std::optional<CrashCleanUp> crashCleanUp;

void Restore() {
  if (!saved.taken) return;
  // Cleared first, so that a second call, even one from a crash handler breaking into this one,
  // changes nothing.
  saved.taken = false;
  // TCSADRAIN lets output already written leave under the raw modes before the old ones return.
  if (saved.terminal >= 0) ::tcsetattr(saved.terminal, TCSADRAIN, &saved.modes);
  for (int i = 0; i < 2; ++i)
    if (saved.descriptors[i] >= 0) ::fcntl(saved.descriptors[i], F_SETFL, saved.flags[i]);
}

// A crash leaves neither the caller's modes nor an empty folder of the caller behind; the
// clean-up has removed a half-written application from it already.
void GiveBackAfterCrash() {
  Restore();
  if (const char* folder = EnteredApplicationFolder()) ::rmdir(folder);  // only when empty
}

// Digits only: a sign or a space gives nothing. Five of them reach 99999 at most, so the sum
// cannot overflow an int.
std::optional<int> Number(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsSocketDescriptor(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

std::optional<DoorLink> DoorLink::Open(std::string_view io, std::string& error) {
  DoorLink link;
  if (io == "stdio") {
    link.input_ = STDIN_FILENO;
    link.output_ = STDOUT_FILENO;
    link.terminal_ = ::isatty(STDIN_FILENO) != 0;
    link.socket_ = IsSocketDescriptor(STDIN_FILENO);
  } else if (io.starts_with("fd:")) {
    const auto fd = Number(io.substr(3));
    // F_GETFD changes nothing and fails when the number names no open descriptor.
    if (!fd || ::fcntl(*fd, F_GETFD) < 0) {
      error = "the door's connection " + std::string(io) + " is no open descriptor";
      return std::nullopt;
    }
    link.input_ = link.output_ = *fd;
    link.socket_ = IsSocketDescriptor(*fd);
    link.terminal_ = ::isatty(*fd) != 0;
    link.owned_ = true;
  } else if (io.starts_with("connect:")) {
    const auto port = Number(io.substr(8));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port.value_or(0)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || !port ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      error = "cannot connect to the board on 127.0.0.1 port " + std::string(io.substr(8)) + ": " +
              std::strerror(errno);
      // `link` has not taken the descriptor yet, so its destructor would not close it.
      if (fd >= 0) ::close(fd);
      return std::nullopt;
    }
    link.input_ = link.output_ = fd;
    link.socket_ = true;
    link.owned_ = true;
  } else {
    error = "the door's connection is stdio, fd:N or connect:PORT, not '" + std::string(io) + "'";
    return std::nullopt;
  }
  if (link.socket_) {
    // Small writes such as echoes go out at once instead of waiting to be joined. The result is
    // ignored: a socket that is not TCP refuses the option and works without it.
    const int on = 1;
    ::setsockopt(link.input_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return link;
}

DoorLink::DoorLink(DoorLink&& other) noexcept
    : input_(other.input_),
      output_(other.output_),
      socket_(other.socket_),
      terminal_(other.terminal_),
      owned_(other.owned_),
      ended_(other.ended_) {
  // With -1 the moved-from link's destructor returns at once, so it neither gives back the modes
  // nor closes a descriptor the new link now uses.
  other.input_ = other.output_ = -1;
  other.owned_ = false;
}

DoorLink::~DoorLink() {
  if (input_ < 0) return;
  // Before the close, since Restore works on the descriptors.
  GiveBack();
  if (owned_) ::close(input_);
}

int DoorLink::PtyRows() const {
  winsize size{};
  return terminal_ && ::ioctl(input_, TIOCGWINSZ, &size) == 0 ? size.ws_row : 0;
}

int DoorLink::PtyColumns() const {
  winsize size{};
  return terminal_ && ::ioctl(input_, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

void DoorLink::TakeModes() {
  if (saved.taken || input_ < 0) return;
  saved.descriptors[0] = input_;
  // When one descriptor serves both directions, the second slot stays -1 and the loops here and in
  // Restore pass over it.
  saved.descriptors[1] = output_ != input_ ? output_ : -1;
  for (int i = 0; i < 2; ++i)
    if (saved.descriptors[i] >= 0) saved.flags[i] = ::fcntl(saved.descriptors[i], F_GETFL);
  saved.terminal = -1;
  if (terminal_ && ::tcgetattr(input_, &saved.modes) == 0) saved.terminal = input_;
  // Set once everything is saved and before anything changes, so that a crash from here on finds
  // values to put back.
  saved.taken = true;
  if (!crashCleanUp) crashCleanUp.emplace(GiveBackAfterCrash, CrashCleanUp::Ending::Untouched);
  if (saved.terminal >= 0) {
    termios raw = saved.modes;
    ::cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(input_, TCSANOW, &raw);
  }
  // O_NONBLOCK belongs to the open file, not to this process: others sharing it see it too until
  // Restore puts the flags back.
  for (int i = 0; i < 2; ++i)
    if (saved.descriptors[i] >= 0)
      ::fcntl(saved.descriptors[i], F_SETFL, saved.flags[i] | O_NONBLOCK);
}

void DoorLink::GiveBack() {
  Restore();
}

void DoorLink::EndCall(std::int64_t drainNs) {
  if (!socket_ || input_ < 0 || ended_) return;
  ended_ = true;
  ::shutdown(output_, SHUT_WR);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point giveUp = Clock::now() + std::chrono::nanoseconds(drainNs);
  // What has come already is dropped even when there is no time to wait for more; however
  // much the caller goes on sending, the wait ends on time.
  constexpr std::size_t kDroppedAtOnce = 64 * 1024;
  std::size_t droppedLate = 0;
  char dropped[4096];
  while (true) {
    // MSG_DONTWAIT because EndCall also runs before TakeModes, when OpenDoorDisplay cannot start
    // and the socket may still block.
    const ssize_t got = ::recv(input_, dropped, sizeof dropped, MSG_DONTWAIT);
    if (got == 0) return;  // the caller has closed too
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(giveUp - Clock::now());
    if (got > 0) {
      // Only bytes read after the deadline count. With full reads of 4096 bytes, 16 make exactly
      // 65536 and the loop goes on; the 17th ends it.
      if (left.count() <= 0 && (droppedLate += static_cast<std::size_t>(got)) > kDroppedAtOnce)
        return;
      continue;
    }
    if (left.count() <= 0) return;
    // The result of this wait is not looked at: the loop reads again and checks the clock itself,
    // so a timeout or a signal needs no case of its own.
    pollfd polled{input_, POLLIN, 0};
    const timespec timeout{static_cast<time_t>(left.count() / 1'000'000'000),
                           static_cast<long>(left.count() % 1'000'000'000)};
    ::ppoll(&polled, 1, &timeout, nullptr);
  }
}

}  // namespace zdn

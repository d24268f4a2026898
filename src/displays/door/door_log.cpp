// SPDX-License-Identifier: MIT
#include "displays/door/door_log.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace zdn {

DoorLog::~DoorLog() {
  if (fd_ >= 0) ::close(fd_);
}

std::string DoorLog::Open(const std::filesystem::path& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0640);
  if (fd_ < 0) return "cannot open the log " + path.string() + ": " + std::strerror(errno);
  return {};
}

void DoorLog::SetCaller(int node, std::string alias) {
  node_ = node;
  alias_ = std::move(alias);
}

void DoorLog::Write(std::string_view event) const {
  if (fd_ < 0) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string line = std::string(stamp) + " node " + std::to_string(node_) + " pid " +
                     std::to_string(::getpid()) + " " + (alias_.empty() ? "-" : alias_) + ": ";
  for (char c : event) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  // One write, so that a line is never split by another node's.
  [[maybe_unused]] const ssize_t written = ::write(fd_, line.data(), line.size());
}

void DoorLog::WriteSurely(std::string_view event) const {
  if (fd_ >= 0) return Write(event);
  // The system log is shared by everything on the machine: a line of ours is kept short there.
  constexpr std::size_t kLongestSystemLogLine = 1000;
  std::string line = "node " + std::to_string(node_) + " " + (alias_.empty() ? "-" : alias_) + ": ";
  line += event;
  if (line.size() > kLongestSystemLogLine) line.resize(kLongestSystemLogLine);
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  ::openlog("zdnapp", LOG_PID, LOG_USER);
  ::syslog(LOG_ERR, "%s", line.c_str());
  ::closelog();
}

}  // namespace zdn

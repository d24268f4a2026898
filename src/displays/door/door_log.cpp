// SPDX-License-Identifier: MIT
#include "displays/door/door_log.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "machine/dos/message_text.h"

namespace zdn {
namespace {

// The caller's alias and what the events quote come from outside (the drop file, the
// caller's terminal, the command line): control characters and bytes that are no UTF-8 are
// written as \xNN, so that none can forge a line or drive the terminal of whoever reads the
// log, and long ones are cut, so that none repeats kilobytes on every line.
constexpr std::size_t kLongestAlias = 40;
constexpr std::size_t kLongestEvent = 1000;

}  // namespace

DoorLog::~DoorLog() {
  if (fd_ >= 0) ::close(fd_);
}

std::string DoorLog::Open(const std::filesystem::path& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0640);
  if (fd_ < 0)
    return "cannot open the log " + PrintableText(path.native(), kLongestPath) + ": " +
           std::strerror(errno);
  return {};
}

void DoorLog::SetCaller(int node, std::string_view alias) {
  node_ = node;
  alias_ = PrintableText(alias, kLongestAlias);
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
  line += PrintableText(event, kLongestEvent);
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

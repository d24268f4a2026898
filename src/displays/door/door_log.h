// SPDX-License-Identifier: MIT
// The sysop's log: one line per event, with the time, the node, the process and the caller's
// alias, each line one write to a file opened for appending, so that the lines of many nodes
// at once never mix.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zdn {

class DoorLog {
 public:
  DoorLog() = default;
  ~DoorLog();
  DoorLog(const DoorLog&) = delete;
  DoorLog& operator=(const DoorLog&) = delete;

  // An empty error when the log is open.
  std::string Open(const std::filesystem::path& path);
  int Descriptor() const { return fd_; }
  void SetCaller(int node, std::string_view alias);
  // Paths in messages are cut at this many characters as shown.
  static constexpr std::size_t kLongestPath = 200;

  // "2026-12-23 19:36:26 node 3 pid 4711 Joe Caller: <event>\n"; nothing without a log. The
  // alias and the event with control characters and bytes that are no UTF-8 as \xNN.
  void Write(std::string_view event) const;
  // The event into the log, or into the system log (syslog, as "zdnapp[4711]: node 3 Joe
  // Caller: <event>") when there is none: for what the sysop must learn even then.
  void WriteSurely(std::string_view event) const;

 private:
  int fd_ = -1;
  int node_ = 0;
  std::string alias_;
};

}  // namespace zdn

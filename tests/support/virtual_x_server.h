// SPDX-License-Identifier: MIT
// A virtual X server for tests (Xvfb), started on a display number it picks itself, so that
// tests running at the same time never meet.
#pragma once

#include <sys/types.h>

#include <string>

namespace zdn::testing {

class VirtualXServer {
 public:
  VirtualXServer() = default;
  VirtualXServer(const VirtualXServer&) = delete;
  VirtualXServer& operator=(const VirtualXServer&) = delete;
  ~VirtualXServer();

  enum class Started { Yes, NotInstalled, Failed };
  // Starts Xvfb with one screen of this size; it picks a free display number itself.
  Started Start(int width, int height, std::string& error);
  const std::string& DisplayName() const { return name_; }
  // Ends the server at once, as a crash would.
  void Kill();

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace zdn::testing

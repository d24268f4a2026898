// SPDX-License-Identifier: MIT
#include "support/virtual_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace zdn::testing {

VirtualXServer::~VirtualXServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

void VirtualXServer::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

VirtualXServer::Started VirtualXServer::Start(int width, int height, std::string& error) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    error = std::strerror(errno);
    return Started::Failed;
  }
  ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
  const std::string fd = std::to_string(pipeFds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -noreset: by default an X server resets itself whenever its last client leaves, and a test
  // that looks for a window connects and leaves many times a second; a program connecting
  // during such a reset loses its connection (and Xvfb has been seen to end altogether).
  std::vector<std::string> words = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                    screen, "-nolisten",  "tcp", "-noreset"};
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    pid_ = -1;
    error = std::strerror(spawned);
    return spawned == ENOENT ? Started::NotInstalled : Started::Failed;
  }
  // Xvfb writes its display number once it takes connections.
  std::string number;
  pollfd wait{pipeFds[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && ::poll(&wait, 1, 30'000) > 0) {
    char buffer[16];
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeFds[0]);
  if (number.find('\n') == std::string::npos) {
    error = "Xvfb did not start";
    return Started::Failed;
  }
  name_ = ":" + number.substr(0, number.find('\n'));
  return Started::Yes;
}

}  // namespace zdn::testing

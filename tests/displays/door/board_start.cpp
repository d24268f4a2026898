// SPDX-License-Identifier: MIT
#include "displays/door/board_start.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace zdn::testing {

// Runs a command on a pseudo-terminal of 80 by 25 and keeps its output and exit code. DoorCommand
// builds the argument list; StartOnPty forks the child, collects what it writes, then reaps it.
// The child's standard output and standard error are the same pty, so both land in one text in the
// order written.
std::vector<std::string> DoorCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {ZDNAPP_PATH, "--display=door"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

BoardRun StartOnPty(std::vector<std::string> command,
                    const std::vector<std::pair<std::string, std::string>>& environment) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    // Exit code 126 marks a failed folder change and 127 a failed exec, which tells them apart
    // from the codes the tests expect of the door.
    if (::chdir(std::filesystem::path(ZDNAPP_PATH).parent_path().c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : environment) {
      if (value.empty())
        ::unsetenv(name.c_str());
      else
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  BoardRun run;
  // A failed fork returns the defaults: an empty screen and exit code -1.
  if (child < 0) return run;
  // Until the door has gone and its pty with it (EIO), or for as long as a run may take.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < giveUp) {
    pollfd polled{master, POLLIN, 0};
    if (::poll(&polled, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    for (char c : std::string_view(buffer, static_cast<std::size_t>(got)))
      if (c != '\r') run.screen += c;
  }
  int status = 0;
  // A child that has not exited by now is killed and reaped, which gives 128 + 9 = 137.
  if (::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ::close(master);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace zdn::testing

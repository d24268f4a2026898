// SPDX-License-Identifier: MIT
// A slow, distant link between a terminal and a program, as SSH over a poor line is: runs the
// program on a pseudo-terminal of its own and relays its output to this process's terminal at
// a given number of bytes a second, each byte a given delay late, and the keys back with the
// same delay. Like an SSH server it takes everything the program writes at once (the program's
// writes never block), so a program that does not pace itself piles up a backlog here.
//
//   zdn_slow_link_relay BYTES_PER_SECOND DELAY_MS STATS_FILE -- PROGRAM [ARGUMENTS...]
//
// At the end STATS_FILE gets "bytes N\nframes N\npeak_backlog N\n": the bytes relayed to the
// terminal, the frames among them (each frame ends with a device status query), and the most
// that waited here at once. With ZDN_RELAY_COPY set, every byte relayed to the terminal is also
// written to the file it names. The exit status is the program's.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Chunk {
  Clock::time_point due;
  std::string bytes;
};

// Bytes on their way, each chunk due a delay after it came.
class Line {
 public:
  void Add(Clock::time_point due, const char* data, std::size_t size) {
    chunks_.push_back({due, std::string(data, size)});
    waiting_ += size;
  }
  std::size_t Waiting() const { return waiting_; }
  bool Empty() const { return chunks_.empty(); }
  Clock::time_point NextDue() const { return chunks_.front().due; }
  // Up to `most` bytes that are due at `now`.
  std::string Take(Clock::time_point now, std::size_t most) {
    std::string out;
    while (!chunks_.empty() && chunks_.front().due <= now && out.size() < most) {
      Chunk& chunk = chunks_.front();
      const std::size_t part = std::min(most - out.size(), chunk.bytes.size());
      out.append(chunk.bytes, 0, part);
      chunk.bytes.erase(0, part);
      if (chunk.bytes.empty()) chunks_.pop_front();
    }
    waiting_ -= out.size();
    return out;
  }

 private:
  std::deque<Chunk> chunks_;
  std::size_t waiting_ = 0;
};

volatile std::sig_atomic_t resized = 1;

void WriteAll(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    at += static_cast<std::size_t>(written);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::string(argv[4]) != "--") {
    std::fprintf(stderr, "usage: %s BYTES_PER_SECOND DELAY_MS STATS_FILE -- PROGRAM...\n", argv[0]);
    return 2;
  }
  const double rate = std::atof(argv[1]);
  const auto delay = std::chrono::milliseconds(std::atoi(argv[2]));
  const char* statsFile = argv[3];

  winsize size{};
  ::ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return 2;
  if (child == 0) {
    ::execvp(argv[5], argv + 5);
    std::perror(argv[5]);
    ::_exit(127);
  }

  // The terminal passes every byte straight through; the program's own terminal does the rest.
  termios found{};
  const bool isTerminal = ::tcgetattr(STDIN_FILENO, &found) == 0;
  if (isTerminal) {
    termios raw = found;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  struct sigaction onResize {};
  onResize.sa_handler = [](int) { resized = 1; };
  ::sigaction(SIGWINCH, &onResize, nullptr);

  FILE* copy =
      std::getenv("ZDN_RELAY_COPY") ? std::fopen(std::getenv("ZDN_RELAY_COPY"), "wb") : nullptr;
  Line down, up;
  std::size_t relayed = 0, peak = 0, frames = 0;
  // The end of the program's last output, for a query split between two reads.
  const std::string query = "\x1b[5n";
  std::string tail;
  double allowance = 0;  // bytes the rate allows now
  Clock::time_point last = Clock::now();
  bool programOpen = true;
  while (programOpen || !down.Empty()) {
    if (resized) {
      resized = 0;
      if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) ::ioctl(master, TIOCSWINSZ, &size);
    }
    const Clock::time_point now = Clock::now();
    allowance = std::min(allowance + rate * std::chrono::duration<double>(now - last).count(),
                         std::max(1.0, rate / 100));  // bursts of 10 ms at most
    last = now;
    if (allowance >= 1) {
      const std::string out = down.Take(now, static_cast<std::size_t>(allowance));
      allowance -= static_cast<double>(out.size());
      relayed += out.size();
      WriteAll(STDOUT_FILENO, out);
      if (copy != nullptr) std::fwrite(out.data(), 1, out.size(), copy);
    }
    if (programOpen) WriteAll(master, up.Take(now, static_cast<std::size_t>(-1)));

    int waitMs = 100;
    auto wakeBy = [&waitMs, now](Clock::time_point at) {
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(at - now).count();
      waitMs = static_cast<int>(std::clamp<long long>(ms, 0, waitMs));
    };
    if (!down.Empty()) wakeBy(std::max(down.NextDue(), now + std::chrono::milliseconds(1)));
    if (!up.Empty()) wakeBy(up.NextDue());
    pollfd polled[2] = {{programOpen ? master : -1, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (::poll(polled, 2, waitMs) < 0 && errno != EINTR) break;
    char buffer[65536];
    if (programOpen && (polled[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got > 0) {
        down.Add(Clock::now() + delay, buffer, static_cast<std::size_t>(got));
        std::string seen = tail + std::string(buffer, static_cast<std::size_t>(got));
        for (std::size_t at = seen.find(query); at != std::string::npos;
             at = seen.find(query, at + 1))
          ++frames;
        tail = seen.substr(seen.size() - std::min(seen.size(), query.size() - 1));
        peak = std::max(peak, down.Waiting());
      } else if (got == 0 || errno != EINTR) {
        programOpen = false;  // the program has ended and closed its terminal
      }
    }
    if (polled[1].revents & POLLIN) {
      const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (got > 0) up.Add(Clock::now() + delay, buffer, static_cast<std::size_t>(got));
    }
  }

  if (isTerminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &found);
  if (copy != nullptr) std::fclose(copy);
  if (FILE* stats = std::fopen(statsFile, "w")) {
    std::fprintf(stats, "bytes %zu\nframes %zu\npeak_backlog %zu\n", relayed, frames, peak);
    std::fclose(stats);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

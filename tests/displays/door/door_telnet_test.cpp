// SPDX-License-Identifier: MIT
// The door hosted without a board, as the socket unit hosts it (systemd-socket-activate, one
// door per connection, --telnet), called with Debian's telnet in a real terminal (tmux); and
// the sysop trying it on their own terminal (--local), which must get its modes back.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "support/run_zdnapp.h"
#include "support/shell_command.h"
#include "support/tmux_session.h"

namespace zdn::testing {
namespace {

namespace fs = std::filesystem;

// A port no one listens on now. Another process could take it before the server does; the
// test would then fail to connect, never pass wrongly.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

bool Listening(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// systemd-socket-activate accepting on `port`, a door for each connection.
class SocketUnit {
 public:
  SocketUnit(int port, const std::vector<std::string>& doorArguments) {
    std::vector<std::string> arguments = {"systemd-socket-activate",
                                          "--inetd",
                                          "--accept",
                                          "--listen=127.0.0.1:" + std::to_string(port),
                                          ZDNAPP_PATH,
                                          "--display=door",
                                          "--telnet"};
    arguments.insert(arguments.end(), doorArguments.begin(), doorArguments.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (auto& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~SocketUnit() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  SocketUnit(const SocketUnit&) = delete;
  SocketUnit& operator=(const SocketUnit&) = delete;

 private:
  pid_t pid_ = -1;
};

TEST(DoorTelnetTest, ACallerWithTelnetAppliesFromTitleToClosingPage) {
  for (const char* tool : {"tmux", "telnet", "systemd-socket-activate"})
    if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
  const fs::path folder = FreshFolder();
  const int port = FreePort();
  SocketUnit unit(
      port, {"--output-dir=" + (folder / "out").string(), "--log=" + (folder / "log").string()});
  bool listening = false;
  for (int attempt = 0; attempt < 100 && !(listening = Listening(port)); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(listening);
  // That probe was a connection too: its door ends at once, as a hang-up.

  TmuxSession caller(80, 25, "telnet 127.0.0.1 " + std::to_string(port) + "; sleep 60");
  ASSERT_TRUE(caller.WaitForText("Press Enter.")) << caller.Capture();
  caller.Keys({"Enter"});
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the curtain
  caller.Keys({"Enter"});
  ASSERT_TRUE(caller.WaitForText("I wanna be a")) << caller.Capture();
  caller.Keys({"Down", "Enter"});
  ASSERT_TRUE(caller.WaitForText("Alias:")) << caller.Capture();
  caller.Type("Zed");
  for (int answer = 0; answer < 17 + 12; ++answer) caller.Keys({"Enter"});
  caller.Type("ZT");
  caller.Keys({"Enter"});
  ASSERT_TRUE(caller.WaitForText("ZT-APP.ZDN")) << caller.Capture();
  // The closing page as the terminal shows it: the box drawn in code page 437's pictures.
  EXPECT_NE(caller.Capture().find("▐▓▒▌    Please send the file ZT-APP.ZDN to one of:"),
            std::string::npos)
      << caller.Capture();
  caller.Keys({"Enter"});
  ASSERT_TRUE(caller.WaitForText("Connection closed by foreign host.")) << caller.Capture();

  std::vector<fs::path> written;
  for (const auto& entry : fs::recursive_directory_iterator(folder / "out"))
    if (entry.is_regular_file()) written.push_back(entry.path());
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].filename(), "ZT-APP.ZDN");
  EXPECT_NE(ReadFileBytes(written[0]).find("Alias: Zed\r\n"), std::string::npos);
  // The caller sees the line close before the door has let go of it and logged its end.
  std::string log;
  EXPECT_TRUE(caller.WaitFor([&] {
    log = ReadFileBytes(folder / "log");
    return log.find("end: the program ended") != std::string::npos;
  })) << log;
  EXPECT_NE(log.find("start: socket with telnet;"), std::string::npos) << log;
}

TEST(DoorTelnetTest, TheSysopsOwnTerminalGetsItsModesBack) {
  if (!Installed("tmux")) GTEST_SKIP() << "tmux is not installed";
  const fs::path folder = FreshFolder();
  const std::string modes = (folder / "modes").string();
  TmuxSession sysop(80, 25,
                    "stty -a > " + Quote(modes + ".before") + "; " + ZDNAPP_PATH +
                        " --display=door --local --output-dir=" + Quote(folder.string()) +
                        "; echo \"exit $?\"; stty -a > " + Quote(modes + ".after") + "; sleep 60");
  ASSERT_TRUE(sysop.WaitForText("Press Enter.")) << sysop.Capture();
  sysop.Keys({"Enter"});
  std::this_thread::sleep_for(std::chrono::seconds(3));
  sysop.Keys({"Enter"});
  ASSERT_TRUE(sysop.WaitForText("I wanna be a")) << sysop.Capture();
  // Ctrl+S is the line editor's, not the terminal's flow control: the menu goes on.
  sysop.Keys({"C-s", "Up", "Enter"});
  ASSERT_TRUE(sysop.WaitForText("exit 0")) << sysop.Capture();
  EXPECT_EQ(ReadFileBytes(modes + ".after"), ReadFileBytes(modes + ".before"));
}

}  // namespace
}  // namespace zdn::testing

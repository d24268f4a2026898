// SPDX-License-Identifier: MIT
// The title for a caller whose terminal answers as SyncTERM does: sixels, placed and sized as
// SyncTERM draws them, over a fast link; blocks over a 2400-byte-a-second link with 200 ms
// each way, where a sixel frame would take many seconds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/run_zdnapp.h"

namespace zdn::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What SyncTERM answers (from its traffic): a CTerm that lists pixel graphics (4), 80 x 25
// with its status line hidden, code page 437 (a UTF-8 space moves its cursor 3 columns on).
struct Answer {
  std::string_view question, answer;
};
constexpr Answer kAnswers[] = {
    {"\x1b[c", "\x1b[=67;84;101;114;109;1;332c"},
    {"\x1b[<c", "\x1b[<0;1;2;3;4;5;6;7;8c"},
    {"\x1b[255;255H\x1b[6n", "\x1b[25;80R"},
    {"\x1b[6n", "\x1b[1;4R"},  // the first report; later ones below
};

// Text of the menu's page, which the door writes in one run.
constexpr std::string_view kMenuText = "DoNi Courier!";

// Where the menu's page begins: the cleared screen before its text.
std::size_t MenuPage(const std::string& session) {
  return session.rfind("\x1b[2J", session.find(kMenuText));
}

// One sixel image as SyncTERM takes it: the intro's parameters, the raster attributes (each
// dot drawn Pan x Pad), the dots across and the bands of six down, where the cursor stood.
struct SixelImage {
  std::string intro, raster;
  int widest = 0, bands = 0;
  bool endsWithNewLine = false;
  bool fromCorner = false;
};

SixelImage ReadSixel(std::string_view text, bool fromCorner) {
  SixelImage image;
  image.fromCorner = fromCorner;
  const std::size_t q = text.find('q');
  image.intro = std::string(text.substr(2, q - 2));
  std::string_view body = text.substr(q + 1, text.size() - q - 3);
  if (body.starts_with('"')) {
    const std::size_t end = body.find_first_not_of("0123456789;", 1);
    image.raster = std::string(body.substr(1, end - 1));
    body.remove_prefix(end);
  }
  image.endsWithNewLine = body.ends_with('-');
  int across = 0;
  image.bands = 1;
  for (std::size_t at = 0; at < body.size(); ++at) {
    const char c = body[at];
    if (c == '#') {  // a colour, perhaps defined: #n;2;r;g;b
      at = body.find_first_not_of("0123456789;", at + 1) - 1;
    } else if (c == '!') {  // a repeat: !count and the sixel
      const std::size_t end = body.find_first_not_of("0123456789", at + 1);
      across += std::stoi(std::string(body.substr(at + 1, end - at - 1)));
      at = end;
    } else if (c == '$') {
      across = 0;
    } else if (c == '-') {
      across = 0;
      ++image.bands;
    } else if (c >= '?' && c <= '~') {
      ++across;
    }
    image.widest = std::max(image.widest, across);
  }
  if (image.endsWithNewLine) --image.bands;
  return image;
}

// The bytes of block characters drawn outside the sixel images, from `from` up to `end`.
int BlockCells(std::string_view session, std::size_t from, std::size_t end) {
  int blocks = 0;
  bool inImage = false;
  for (std::size_t at = from; at < end && at < session.size(); ++at) {
    if (session.compare(at, 2, "\x1bP") == 0) inImage = true;
    if (session.compare(at, 2, "\x1b\\") == 0) inImage = false;
    const auto byte = static_cast<unsigned char>(session[at]);
    if (!inImage && (byte == 0xDC || byte == 0xDF)) ++blocks;  // the half blocks
  }
  return blocks;
}

// The caller: answers the door's questions as SyncTERM, types Enter at the banner and ahead
// for the title (with `keyAfterBlocks`, once the title has come in blocks), and reads at most
// `bytesPerSecond` (0: as fast as it comes), its answers `latency` late.
struct Call {
  std::string received;
  std::vector<SixelImage> images;
  bool menuShown = false;
};

Call CallAsSyncTerm(int fd, int bytesPerSecond, std::chrono::milliseconds latency,
                    bool keyAfterBlocks) {
  Call call;
  const auto giveUp = Clock::now() + std::chrono::seconds(180);
  auto lastRead = Clock::now();
  double credit = 0;
  std::deque<std::pair<Clock::time_point, std::string>> owed;
  std::size_t scanned = 0, imagesScanned = 0;
  int reports = 0;
  int typed = 0;  // the banner's Enter, then the title's
  while (Clock::now() < giveUp && !call.menuShown) {
    const auto now = Clock::now();
    while (!owed.empty() && owed.front().first <= now) {
      [[maybe_unused]] const ssize_t written =
          ::write(fd, owed.front().second.data(), owed.front().second.size());
      owed.pop_front();
    }
    // The line's rate: what the time since the last read carries, a twentieth of a second's
    // bytes at most (a line keeps nothing back for later).
    std::size_t room = 4096;
    if (bytesPerSecond > 0) {
      credit =
          std::min(credit + std::chrono::duration<double>(now - lastRead).count() * bytesPerSecond,
                   std::max(1.0, bytesPerSecond / 20.0));
      lastRead = now;
      room = credit >= 1 ? static_cast<std::size_t>(credit) : 0;
    }
    int waitMs = 50;
    if (!owed.empty())
      waitMs = std::min<int>(waitMs,
                             static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  owed.front().first - now)
                                                  .count()) +
                                 1);
    if (room == 0) {
      ::poll(nullptr, 0, std::max(1, std::min(waitMs, 1000 / bytesPerSecond + 1)));
      continue;
    }
    pollfd polled{fd, POLLIN, 0};
    if (::poll(&polled, 1, std::max(0, waitMs)) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, room);
    if (got <= 0) break;
    credit -= static_cast<double>(got);
    call.received.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t at; (at = call.received.find("\x1b[", scanned)) != std::string::npos;) {
      const std::string_view rest = std::string_view(call.received).substr(at);
      bool partial = false, answered = false;
      for (const Answer& a : kAnswers) {
        if (rest.starts_with(a.question) && !answered) {
          std::string answer(a.answer);
          if (a.question == "\x1b[6n" && reports++ > 0) answer = "\x1b[25;80R";
          owed.emplace_back(Clock::now() + latency, answer);
          answered = true;
        } else if (a.question.starts_with(rest)) {
          partial = true;
        }
      }
      if (partial) break;
      scanned = at + 1;
    }
    if (typed == 0 && call.received.find("Press Enter.") != std::string::npos) {
      owed.emplace_back(Clock::now() + latency, keyAfterBlocks ? "\r" : "\r\r");
      typed = keyAfterBlocks ? 1 : 2;
    }
    if (typed == 1 && BlockCells(call.received, imagesScanned, call.received.size()) > 100) {
      owed.emplace_back(Clock::now() + latency, "\r");
      typed = 2;
    }
    for (std::size_t at; (at = call.received.find("\x1bP", imagesScanned)) != std::string::npos;) {
      const std::size_t end = call.received.find("\x1b\\", at);
      if (end == std::string::npos) break;
      call.images.push_back(
          ReadSixel(std::string_view(call.received).substr(at, end + 2 - at),
                    at >= 6 && call.received.compare(at - 6, 6, "\x1b[1;1H") == 0));
      imagesScanned = end + 2;
    }
    call.menuShown = call.received.find(kMenuText, imagesScanned) != std::string::npos;
  }
  return call;
}

struct Door {
  pid_t pid = -1;
  int caller = -1;
  fs::path log;
};

Door StartDoor() {
  const fs::path folder = FreshFolder();
  int ends[2];
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  Door door{.caller = ends[0], .log = folder / "log"};
  std::vector<std::string> arguments = {ZDNAPP_PATH, "--display=door", "--idle=0",
                                        "--output-dir=" + folder.string(),
                                        "--log=" + door.log.string()};
  door.pid = ::fork();
  if (door.pid == 0) {
    ::dup2(ends[1], 0);
    ::dup2(ends[1], 1);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  return door;
}

void Hang(Door& door) {
  ::close(door.caller);
  int status = 0;
  ::waitpid(door.pid, &status, 0);
}

TEST(DoorSixelTest, SyncTermGetsTheTitleAsSixelsDrawnTwoByTwoFromTheCorner) {
  Door door = StartDoor();
  const Call call = CallAsSyncTerm(door.caller, 0, std::chrono::milliseconds(0), false);
  Hang(door);
  ASSERT_TRUE(call.menuShown);
  ASSERT_FALSE(call.images.empty());
  for (const SixelImage& image : call.images) {
    EXPECT_EQ(image.intro, "0;1;0");
    // 320 x 198 dots, each 2 x 2: 640 x 396 on the 640 x 400 screen, never a band below it
    // (which would scroll the screen).
    EXPECT_EQ(image.raster, "2;2;320;198");
    EXPECT_EQ(image.widest, 320);
    EXPECT_EQ(image.bands, 33);
    EXPECT_FALSE(image.endsWithNewLine);
    EXPECT_TRUE(image.fromCorner);
  }
  const std::size_t menu = MenuPage(call.received);
  EXPECT_EQ(BlockCells(call.received, 0, menu), 0) << "the title in blocks too";
  EXPECT_NE(ReadFileBytes(door.log).find("title in sixels"), std::string::npos);
}

TEST(DoorSixelTest, A2400ByteLinkGetsTheTitleInBlocks) {
  Door door = StartDoor();
  const Call call = CallAsSyncTerm(door.caller, 2400, std::chrono::milliseconds(400), true);
  Hang(door);
  ASSERT_TRUE(call.menuShown);
  const std::string log = ReadFileBytes(door.log);
  EXPECT_NE(log.find("the title goes on in blocks: the link carries"), std::string::npos) << log;
  const std::size_t menu = MenuPage(call.received);
  EXPECT_GT(BlockCells(call.received, 0, menu), 100) << "the title in blocks";
  // Sixels went out only while the link had not shown itself too slow for them.
  for (const SixelImage& image : call.images) EXPECT_EQ(image.raster, "2;2;320;198");
  EXPECT_LT(call.images.size(), 4u);
}

}  // namespace
}  // namespace zdn::testing

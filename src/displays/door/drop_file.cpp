// SPDX-License-Identifier: MIT
#include "displays/door/drop_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "machine/dos/message_text.h"

namespace zdn {
namespace {

// Where each kind keeps what the door uses, by 1-based line number; 0 where it has none.
struct DropFileLayout {
  std::string_view kind;
  int lineCount;
  int alias;
  int secondAliasLine;  // DORINFO: the last name, after the first
  int node;
  int minutesLeft;
  int secondsLeft;
  int ansi;
  int rows;
};

constexpr DropFileLayout kDoor32{"DOOR32.SYS", 11, 7, 0, 11, 9, 0, 10, 0};
constexpr DropFileLayout kDoorSys{"DOOR.SYS", 52, 36, 0, 4, 19, 18, 20, 21};
constexpr DropFileLayout kDorinfo{"DORINFO", 13, 7, 8, 0, 12, 0, 10, 0};

// Files bigger than this are no drop files.
constexpr std::size_t kLongestDropFile = 64 * 1024;
constexpr int kLongestMinutes = 24 * 60;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

const DropFileLayout* LayoutFor(std::string_view fileName) {
  const std::string name = Upper(fileName);
  if (name == "DOOR32.SYS") return &kDoor32;
  if (name == "DOOR.SYS") return &kDoorSys;
  if (name.starts_with("DORINFO") && name.ends_with(".DEF")) return &kDorinfo;
  return nullptr;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

std::optional<int> Number(std::string_view text) {
  text = Trimmed(text);
  bool negative = false;
  if (text.starts_with('-')) {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

}  // namespace

DropFileReading ParseDropFile(std::string_view fileName, std::string_view text) {
  DropFileReading reading;
  const DropFileLayout* layout = LayoutFor(fileName);
  if (layout == nullptr) {
    reading.warnings.push_back("drop file " + std::string(fileName) +
                               ": not DOOR32.SYS, DOOR.SYS or DORINFOn.DEF; defaults used");
    return reading;
  }
  const std::vector<std::string_view> lines = Lines(text);
  const std::string kind(layout->kind);
  if (static_cast<int>(lines.size()) < layout->lineCount)
    reading.warnings.push_back(kind + " has " + std::to_string(lines.size()) + " lines of " +
                               std::to_string(layout->lineCount));
  auto line = [&](int number) -> std::optional<std::string_view> {
    if (number <= 0 || number > static_cast<int>(lines.size())) return std::nullopt;
    return Trimmed(lines[static_cast<std::size_t>(number - 1)]);
  };
  auto number = [&](int lineNumber, const char* what) -> std::optional<int> {
    const auto field = line(lineNumber);
    if (!field) return std::nullopt;
    const auto value = Number(*field);
    if (!value)
      reading.warnings.push_back(kind + " line " + std::to_string(lineNumber) + " (" + what +
                                 ") is not a number");
    return value;
  };
  DropFile& file = reading.file;
  if (const auto alias = line(layout->alias)) file.alias = std::string(*alias);
  if (const auto last = line(layout->secondAliasLine); last && !last->empty()) {
    if (!file.alias.empty()) file.alias += ' ';
    file.alias += *last;
  }
  if (const auto node = number(layout->node, "node"); node && *node >= 0) file.node = node;
  // A negative time is no time given: the caller's time is then the command line's, or
  // unlimited. More than a day is a day.
  auto takeMinutes = [&](int minutes) {
    if (minutes > kLongestMinutes)
      reading.warnings.push_back(kind + ": " + std::to_string(minutes) +
                                 " minutes left taken as a day");
    file.minutesLeft = std::min(minutes, kLongestMinutes);
  };
  if (const auto seconds = number(layout->secondsLeft, "seconds left"); seconds && *seconds >= 0)
    takeMinutes(*seconds / 60);
  else if (const auto minutes = number(layout->minutesLeft, "minutes left");
           minutes && *minutes >= 0)
    takeMinutes(*minutes);
  if (const auto ansi = line(layout->ansi)) {
    const std::string flag = Upper(*ansi);
    // DOOR32.SYS: 0 ASCII, 1 ANSI, ...; DOOR.SYS: GR, NG, 7E, RIP; DORINFO: 0, 1 or 2.
    file.ansi = !(flag == "0" || flag == "NG" || flag == "7E");
  }
  if (const auto rows = number(layout->rows, "screen rows"); rows && *rows > 0) file.rows = rows;
  if (file.alias.empty()) reading.warnings.push_back(kind + " names no caller");
  return reading;
}

// Boards write the name in either case; the sysop's line may say the other.
static std::filesystem::path WithNameInOtherCase(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  const bool upper = name == Upper(name);
  for (char& c : name)
    c = static_cast<char>(upper ? std::tolower(static_cast<unsigned char>(c))
                                : std::toupper(static_cast<unsigned char>(c)));
  return path.parent_path() / name;
}

namespace {

// The drop file opened without waiting (a FIFO or a device put in its place would block the
// door before its limits act), and only when it is a plain file; -1 with the reason.
int OpenDropFile(const std::filesystem::path& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    why = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a plain file";
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

DropFileReading ReadDropFile(const std::filesystem::path& path) {
  DropFileReading reading;
  const std::string shown = PrintableText(path.native(), 200);
  std::string why;
  int fd = OpenDropFile(path, why);
  // Only a name that is not there is tried in the other case: a file that is there but cannot
  // be read is reported for what it is.
  if (fd < 0 && why == std::strerror(ENOENT)) {
    std::string otherWhy;
    fd = OpenDropFile(WithNameInOtherCase(path), otherWhy);
    if (otherWhy != std::strerror(ENOENT)) why = otherWhy;
  }
  if (fd < 0) {
    reading.warnings.push_back("cannot read the drop file " + shown + ": " + why +
                               "; defaults used");
    return reading;
  }
  std::string text(kLongestDropFile + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t read = ::read(fd, text.data() + got, text.size() - got);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  ::close(fd);
  text.resize(got);
  if (text.size() > kLongestDropFile) {
    reading.warnings.push_back("the drop file " + shown + " is too long; defaults used");
    return reading;
  }
  return ParseDropFile(path.filename().string(), text);
}

}  // namespace zdn

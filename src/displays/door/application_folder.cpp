// SPDX-License-Identifier: MIT
#include "displays/door/application_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "machine/dos/message_text.h"
#include "machine/dos/text_file.h"

namespace zdn {
namespace {

constexpr std::size_t kLongestAlias = 32;
// Folders tried for one name before giving up: a second caller on the same node in the same
// second gets "-2", and so on.
constexpr int kTries = 100;

// Kept as a plain array so that a signal handler may read it.
char entered[PATH_MAX] = {};

std::string Shown(const std::filesystem::path& path) {
  return PrintableText(path.native(), 200);
}

void Remember(const std::filesystem::path& path) {
  const std::string text = path.string();
  if (text.size() >= sizeof entered) return;
  std::memcpy(entered, text.c_str(), text.size() + 1);
}

}  // namespace

const char* EnteredApplicationFolder() {
  return entered[0] != '\0' ? entered : nullptr;
}

std::string SafeAlias(std::string_view alias) {
  std::string safe;
  for (char c : alias.substr(0, kLongestAlias)) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    safe += kept ? c : '_';
  }
  return safe.empty() ? "caller" : safe;
}

std::string ApplicationFolderName(std::time_t when, int node, std::string_view alias) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return std::string(stamp) + "-node" + std::to_string(node) + "-" + SafeAlias(alias);
}

std::filesystem::path DefaultApplicationsFolder() {
  std::filesystem::path data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    data = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
      if (const passwd* user = ::getpwuid(::geteuid())) home = user->pw_dir;
    if (home == nullptr || home[0] != '/') return {};
    data = std::filesystem::path(home) / ".local" / "share";
  }
  return data / "zdnapp" / "applications";
}

namespace {

// "20261223-193626-node3-...": a name this door gives its folders.
bool IsApplicationFolderName(std::string_view name) {
  auto digits = [&](std::size_t from, std::size_t count) {
    return name.size() >= from + count &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(from),
                       name.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  return digits(0, 8) && name.size() > 20 && name[8] == '-' && digits(9, 6) &&
         name.substr(15, 5) == "-node";
}

// The leftovers of doors that were killed (SIGKILL, a power cut): the temporaries of their
// application files and then their folders, when empty. A running door holds a lock on its
// folder, so that none is taken from under it; and a folder just made, whose door may not
// hold it yet, is left for a later sweep: otherwise its name could be taken away and made
// again by a third door, and two doors would share one.
constexpr std::time_t kYoungestSwept = 60;

void SweepStaleFolders(int base) {
  const std::time_t now = std::time(nullptr);
  const int listed = ::dup(base);
  DIR* folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (folder == nullptr) {
    if (listed >= 0) ::close(listed);
    return;
  }
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsApplicationFolderName(entry->d_name)) continue;
    const int fd = ::openat(base, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat status {};
    const bool old = ::fstat(fd, &status) == 0 && status.st_mtime < now - kYoungestSwept;
    if (old && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      RemoveStaleTemporariesIn(::dup(fd), "-APP.ZDN");
      ::unlinkat(base, entry->d_name, AT_REMOVEDIR);  // only when empty
    }
    ::close(fd);
  }
  ::closedir(folder);
}

}  // namespace

ApplicationFolder::~ApplicationFolder() {
  if (held_ >= 0) ::close(held_);
}

std::string ApplicationFolder::Enter(const std::filesystem::path& base, std::time_t when, int node,
                                     std::string_view alias) {
  std::error_code error;
  std::filesystem::create_directories(base, error);
  if (error) return "cannot make the output folder " + Shown(base) + ": " + error.message();
  const int baseFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (baseFd < 0)
    return "cannot open the output folder " + Shown(base) + ": " + std::strerror(errno);
  struct stat status {};
  // In another user's folder, names planted in advance could refuse callers or lead files
  // elsewhere.
  if (::fstat(baseFd, &status) != 0 || status.st_uid != ::geteuid()) {
    ::close(baseFd);
    return "the output folder " + Shown(base) + " belongs to another user";
  }
  SweepStaleFolders(baseFd);
  ::close(baseFd);
  base_ = std::filesystem::absolute(base, error);
  startedIn_ = std::filesystem::current_path(error);
  const std::string name = ApplicationFolderName(when, node, alias);
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    const std::filesystem::path path =
        base / (attempt == 1 ? name : name + "-" + std::to_string(attempt));
    if (::mkdir(path.c_str(), 0750) != 0) {
      if (errno == EEXIST) continue;
      return "cannot make " + Shown(path) + ": " + std::strerror(errno);
    }
    // Held for the whole run. Another door's sweep may have taken the folder, still empty,
    // between its making and the lock: then the next name.
    const int held = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat made {};
    if (held < 0 || ::flock(held, LOCK_EX) != 0 || ::fstat(held, &made) != 0 ||
        made.st_nlink == 0) {
      if (held >= 0) ::close(held);
      continue;
    }
    if (::fchdir(held) != 0) {
      const std::string reason = std::strerror(errno);
      ::close(held);
      ::rmdir(path.c_str());
      return "cannot enter " + Shown(path) + ": " + reason;
    }
    held_ = held;
    path_ = std::filesystem::absolute(path, error);
    Remember(path_);
    return {};
  }
  return "cannot make a folder for the application in " + Shown(base);
}

std::optional<ApplicationFolder::Written> ApplicationFolder::Application() const {
  if (path_.empty()) return std::nullopt;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(path_, error)) {
    const std::string name = entry.path().filename().string();
    // The program's file, not a temporary (a dot first) nor anything else put there.
    if (name.starts_with(".") || !name.ends_with("-APP.ZDN") || !entry.is_regular_file(error))
      continue;
    return Written{entry.path(), entry.file_size(error)};
  }
  return std::nullopt;
}

void ApplicationFolder::Leave() {
  if (path_.empty()) return;
  if (!startedIn_.empty()) [[maybe_unused]]
    const int back = ::chdir(startedIn_.c_str());
  ::rmdir(path_.c_str());  // only when empty
  path_.clear();
  entered[0] = '\0';
  if (held_ >= 0) ::close(std::exchange(held_, -1));
}

}  // namespace zdn

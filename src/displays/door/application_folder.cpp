// SPDX-License-Identifier: MIT
#include "displays/door/application_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "machine/message_text.h"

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

std::string ApplicationFolder::Enter(const std::filesystem::path& base, std::time_t when, int node,
                                     std::string_view alias) {
  std::error_code error;
  std::filesystem::create_directories(base, error);
  if (error) return "cannot make the output folder " + Shown(base) + ": " + error.message();
  startedIn_ = std::filesystem::current_path(error);
  const std::string name = ApplicationFolderName(when, node, alias);
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    const std::filesystem::path path =
        base / (attempt == 1 ? name : name + "-" + std::to_string(attempt));
    if (::mkdir(path.c_str(), 0750) == 0) {
      path_ = std::filesystem::absolute(path, error);
      if (::chdir(path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::rmdir(path.c_str());
        path_.clear();
        return "cannot enter " + Shown(path) + ": " + reason;
      }
      Remember(path_);
      return {};
    }
    if (errno != EEXIST) return "cannot make " + Shown(path) + ": " + std::strerror(errno);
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
}

}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "displays/web/finished_files.h"

namespace zdn {

FinishedFiles::FinishedFiles(std::filesystem::path folder)
    : folder_(std::move(folder)), seen_(Scan()) {}

std::map<std::string, FinishedFiles::Seen> FinishedFiles::Scan() const {
  std::map<std::string, Seen> files;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder_, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.starts_with(".") || !entry->is_regular_file(error)) continue;
    Seen seen;
    seen.size = entry->file_size(error);
    if (error) continue;
    seen.written = entry->last_write_time(error);
    if (error) continue;
    files[name] = seen;
  }
  return files;
}

std::vector<std::string> FinishedFiles::Look() {
  std::map<std::string, Seen> now = Scan();
  std::vector<std::string> changed;
  for (const auto& [name, seen] : now) {
    const auto before = seen_.find(name);
    if (before == seen_.end() || !(before->second == seen)) changed.push_back(name);
  }
  seen_ = std::move(now);
  return changed;
}

}  // namespace zdn

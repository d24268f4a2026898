// SPDX-License-Identifier: MIT
#include "displays/web/finished_files.h"

#include <algorithm>
#include <cctype>

namespace zdn {
namespace {

// mkostemp's six letters and digits after the name and a full stop, with a full stop before.
bool IsTemporaryName(std::string_view name) {
  constexpr std::size_t kTail = 7;
  // At least one character must stand between the leading full stop and the tail: ".A.abc123",
  // nine long, is the shortest match.
  if (name.size() <= kTail + 1 || name.front() != '.') return false;
  const std::string_view tail = name.substr(name.size() - kTail);
  return tail.front() == '.' && std::all_of(tail.begin() + 1, tail.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) != 0;
         });
}

}  // namespace

// Scan() reads folder_, so folder_ must stay declared before seen_.
FinishedFiles::FinishedFiles(std::filesystem::path folder)
    : folder_(std::move(folder)), seen_(Scan()) {}

std::map<std::string, FinishedFiles::Seen> FinishedFiles::Scan() const {
  std::map<std::string, Seen> files;
  std::error_code error;
  // A successful increment clears `error`, so a file that vanishes while it is examined is only
  // skipped; a folder that cannot be opened gives an empty map.
  for (std::filesystem::directory_iterator entry(folder_, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (IsTemporaryName(name) || !entry->is_regular_file(error)) continue;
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
    // A rewrite that leaves both size and write time the same goes unnoticed.
    if (before == seen_.end() || !(before->second == seen)) changed.push_back(name);
  }
  // Replaced whole, not merged: a deleted file is forgotten, and is reported again if it comes
  // back.
  seen_ = std::move(now);
  return changed;
}

// Only the leading run is replaced, one "_" for each character, the two-byte no-break space
// included: " .A B.C" becomes "__A B.C".
std::string DownloadName(std::string_view fileName) {
  constexpr std::string_view kNoBreakSpace = "\xC2\xA0";  // code page 437's FFh
  std::string name;
  while (!fileName.empty()) {
    if (fileName.starts_with(kNoBreakSpace)) {
      fileName.remove_prefix(kNoBreakSpace.size());
    } else if (fileName.front() == ' ' || fileName.front() == '.' || fileName.front() == '~') {
      fileName.remove_prefix(1);
    } else {
      break;
    }
    name += '_';
  }
  return name += fileName;
}

}  // namespace zdn

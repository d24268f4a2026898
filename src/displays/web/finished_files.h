// SPDX-License-Identifier: MIT
// The files the program has written and closed in its current folder, each reported once
// after every change: what the web page offers as downloads.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zdn {

class FinishedFiles {
 public:
  // Files already in `folder` count as seen.
  explicit FinishedFiles(std::filesystem::path folder);

  // The names of the files that appeared or changed since the last look. A file still being
  // written has a temporary name (".NAME.XXXXXX") and is not reported until it is in place.
  std::vector<std::string> Look();

 private:
  struct Seen {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    bool operator==(const Seen&) const = default;
  };
  std::map<std::string, Seen> Scan() const;

  std::filesystem::path folder_;
  std::map<std::string, Seen> seen_;
};

// The name a file is offered under for download. Browsers drop or change blanks, dots and
// tildes at the start of a name, each in its own way (" _-APP.ZDN" comes down as "__-APP.ZDN"
// from one, "_-APP.ZDN" from another, ".X-APP.ZDN" as "X-APP.ZDN"): those become "_", which
// every browser keeps.
std::string DownloadName(std::string_view fileName);

}  // namespace zdn

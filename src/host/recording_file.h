// SPDX-License-Identifier: MIT
// The file a recording of the run goes to (--record). Only the command line names it: nothing
// the program is typed or shown can steer where it goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/host_error.h"

namespace zdn {

class RecordingFile {
 public:
  RecordingFile() = default;
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  // Before the run: opens the folder the file goes in, and checks that it takes files and that
  // the name is free for one, so that a run is not recorded for nothing. The folder stays open,
  // so a change of the current folder during the run does not move the file.
  HostError Open(const std::filesystem::path& path);

  // After the run: writes the file under a temporary name and puts it in place, replacing a
  // file (or a link) of its name; a failure leaves nothing behind and what was there before.
  HostError Write(std::string_view bytes) const;

  // The failure to write the file, for `reason`.
  HostError CannotWrite(const std::string& reason) const;

 private:
  HostError CannotWrite(int failure) const;

  int folder_ = -1;
  std::string name_;
  std::filesystem::path path_;
};

}  // namespace zdn

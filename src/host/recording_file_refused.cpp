// SPDX-License-Identifier: MIT
// Recordings in a build without them (the web page, which has no folder to write them to).
#include "host/recording_file.h"

namespace zdn {

RecordingFile::~RecordingFile() = default;

HostError RecordingFile::Open(const std::filesystem::path&) {
  return HostError::RecordingFailure("this zdnapp is built without recordings");
}

HostError RecordingFile::Write(std::string_view) const {
  return HostError::RecordingFailure("this zdnapp is built without recordings");
}

HostError RecordingFile::CannotWrite(const std::string& reason) const {
  return HostError::RecordingFailure(reason);
}

}  // namespace zdn

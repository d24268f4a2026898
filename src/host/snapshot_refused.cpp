// SPDX-License-Identifier: MIT
// Snapshots in a build without them (the web page, which has no folder to write them to).
#include "host/snapshot.h"

namespace zdn {

HostError PrepareSnapshotFolder(const std::filesystem::path&) {
  return HostError::SnapshotFailure("this zdnapp is built without snapshots");
}

HostError WriteSnapshot(const std::filesystem::path&, std::string_view, const Machine&,
                        std::uint8_t) {
  return HostError::SnapshotFailure("this zdnapp is built without snapshots");
}

}  // namespace zdn

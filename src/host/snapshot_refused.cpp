// Snapshots in a build without them (the web page, which has no folder to write them to).
#include "host/snapshot.h"

namespace zdn {

std::string PrepareSnapshotFolder(const std::filesystem::path&) {
  return "this zdnapp is built without snapshots";
}

std::string WriteSnapshot(const std::filesystem::path&, std::string_view, const Machine&,
                          std::uint8_t) {
  return "this zdnapp is built without snapshots";
}

}  // namespace zdn

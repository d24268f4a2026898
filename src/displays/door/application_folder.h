// SPDX-License-Identifier: MIT
// Each caller's application goes into a folder of its own under the sysop's output folder,
// named by the date, the time, the node and the caller's alias (made safe for a file name).
// The door makes it the current directory, where the program writes its file under the
// program's own name; the folder is made with mkdir, which never takes a folder that is there
// already, so two nodes never meet in one, and no tag can lead the file anywhere else.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zdn {

// Letters, digits, '-' and '_' stay; every other byte becomes '_'. At most 32 bytes; "caller"
// for an empty alias.
std::string SafeAlias(std::string_view alias);

// "20261223-193626-node3-Joe_Caller".
std::string ApplicationFolderName(std::time_t when, int node, std::string_view alias);

// Where applications go when the sysop names no folder: the data folder of the user the board
// runs as, $XDG_DATA_HOME/zdnapp/applications ($HOME/.local/share when XDG_DATA_HOME is unset
// or not absolute, the password file's home when HOME is unset too). Boards start doors in
// the program's folder (/usr/bin for a package), which is no place for them. Empty when the
// user has no home at all.
std::filesystem::path DefaultApplicationsFolder();

// The folder entered, while the door is in it; for a crash's handler, which takes it away when
// empty. Async-signal-safe to read; nothing when none.
const char* EnteredApplicationFolder();

class ApplicationFolder {
 public:
  ApplicationFolder() = default;
  ~ApplicationFolder();
  ApplicationFolder(const ApplicationFolder&) = delete;
  ApplicationFolder& operator=(const ApplicationFolder&) = delete;
  // Makes the folder under `base` (made too if missing, 0750), after taking away what killed
  // doors left there, and enters it; an empty error then. `base` must be a folder of the
  // door's own user: in another user's, planted names could refuse callers or steer their
  // files.
  std::string Enter(const std::filesystem::path& base, std::time_t when, int node,
                    std::string_view alias);
  // The application file, when one was written: its name and size.
  struct Written {
    std::filesystem::path path;
    std::uintmax_t size = 0;
  };
  std::optional<Written> Application() const;
  // The sysop's folder that the caller's folder is in, as given or made absolute.
  const std::filesystem::path& Base() const { return base_; }
  // Goes back where the door started, taking the folder away when nothing is in it.
  void Leave();

 private:
  std::filesystem::path base_;
  std::filesystem::path path_;
  std::filesystem::path startedIn_;
  int held_ = -1;  // the folder, open and locked while the door is in it
};

}  // namespace zdn

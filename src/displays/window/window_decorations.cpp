// SPDX-License-Identifier: MIT
#include "displays/window/window_decorations.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace zdn {
namespace {

constexpr const char* kLibdecor = "libdecor-0.so.0";
// libdecor keeps its plugins in a folder named for the plugin interface's version.
constexpr std::string_view kPluginFolder = "libdecor/plugins-1";

}  // namespace

std::filesystem::path DecorationPluginFolder() {
  // libdecor looks where this names, when it is set, and nowhere else.
  if (const char* chosen = std::getenv("LIBDECOR_PLUGIN_DIR"); chosen != nullptr) return chosen;
  // The program links libdecor, as SDL does, so this takes the copy already loaded.
  void* library = ::dlopen(kLibdecor, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return {};
  std::filesystem::path folder;
  Dl_info where{};
  if (void* entry = ::dlsym(library, "libdecor_new");
      entry != nullptr && ::dladdr(entry, &where) != 0 && where.dli_fname != nullptr)
    folder = std::filesystem::path(where.dli_fname).parent_path() / kPluginFolder;
  ::dlclose(library);
  return folder;
}

bool HoldsADecorationPlugin(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error))
    if (entry->path().extension() == ".so") return true;
  return false;
}

bool LibdecorMayFrame() {
  const char* allowed = std::getenv("SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR");
  if (allowed != nullptr && std::string_view(allowed) == "0") return false;
  return HoldsADecorationPlugin(DecorationPluginFolder());
}

void LeaveOutDecorationsWithoutAPlugin() {
  const std::filesystem::path folder = DecorationPluginFolder();
  // Without libdecor in reach SDL cannot use it either; and a setting of the user's
  // (SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR) outranks this one.
  if (folder.empty() || HoldsADecorationPlugin(folder)) return;
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
}

}  // namespace zdn

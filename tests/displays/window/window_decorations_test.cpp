// SPDX-License-Identifier: MIT
// The check for libdecor's plugin, which decides whether the window on Wayland is framed by
// libdecor or left without libdecor (and its complaint).
#include "displays/window/window_decorations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_zdnapp.h"
#include "support/shell_command.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;

TEST(WindowDecorationsTest, OnlyASharedObjectIsAPlugin) {
  const fs::path folder = testing::FreshFolder();
  EXPECT_FALSE(HoldsADecorationPlugin(folder / "missing"));
  EXPECT_FALSE(HoldsADecorationPlugin(folder));
  std::ofstream(folder / "README");
  std::ofstream(folder / "libdecor-cairo.so.old");
  fs::create_directory(folder / "older");
  EXPECT_FALSE(HoldsADecorationPlugin(folder));
  std::ofstream(folder / "libdecor-cairo.so");
  EXPECT_TRUE(HoldsADecorationPlugin(folder));
  fs::remove_all(folder);
}

// Where the plugin is installed the folder found is the one its package put it in: otherwise
// every window on such a desktop would lose its frame.
TEST(WindowDecorationsTest, TheFolderFoundHoldsTheInstalledPlugin) {
  std::istringstream files(
      testing::RunCommand("dpkg-query -L libdecor-0-plugin-1-cairo 2>/dev/null | grep '\\.so$'"));
  std::string plugin;
  if (!std::getline(files, plugin)) GTEST_SKIP() << "libdecor-0-plugin-1-cairo is not installed";
  const fs::path found = DecorationPluginFolder();
  ASSERT_FALSE(found.empty()) << "libdecor not found";
  EXPECT_TRUE(fs::equivalent(found, fs::path(plugin).parent_path())) << found;
  EXPECT_TRUE(HoldsADecorationPlugin(found));
}

// libdecor takes its plugins from LIBDECOR_PLUGIN_DIR alone where it is set: an empty folder
// there means no frame, and no libdecor.
TEST(WindowDecorationsTest, AFolderNamedInTheEnvironmentIsTheOnlyOneLookedIn) {
  const fs::path folder = testing::FreshFolder();
  ::setenv("LIBDECOR_PLUGIN_DIR", folder.c_str(), 1);
  EXPECT_EQ(DecorationPluginFolder(), folder);
  EXPECT_FALSE(LibdecorMayFrame());
  std::ofstream(folder / "libdecor-cairo.so");
  EXPECT_TRUE(LibdecorMayFrame());
  ::setenv("SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR", "0", 1);
  EXPECT_FALSE(LibdecorMayFrame());
  ::unsetenv("SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR");
  ::unsetenv("LIBDECOR_PLUGIN_DIR");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zdn

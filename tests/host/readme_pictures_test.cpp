// SPDX-License-Identifier: MIT
// The README's pictures and the icon show the current drawings: they are what
// scripts/make-pictures makes from the program today.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "displays/render/png_file.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

// Makes the README's pictures and the icon again and compares them with the copies kept in the
// source tree, so a changed drawing fails here until the copies are renewed. PNG files are
// compared as decoded pictures, the GIF recording byte by byte.
const std::string kSource = ZDN_SOURCE_DIR;

// A failed ASSERT returns from this function only, so the caller goes on to its other pictures.
// Both must be loaded before they are dereferenced.
void ExpectSamePicture(const std::filesystem::path& made, const std::filesystem::path& kept) {
  const auto madePicture = ReadPng(made);
  const auto keptPicture = ReadPng(kept);
  ASSERT_TRUE(madePicture) << made;
  ASSERT_TRUE(keptPicture) << kept << " is missing: run scripts/make-pictures";
  EXPECT_TRUE(*madePicture == *keptPicture) << kept << " is out of date: run scripts/make-pictures";
}

TEST(ReadmePicturesTest, AreTheProgramsOwnSnapshots) {
  const auto run =
      testing::RunZdnapp({.keyScript = testing::ReadFileBytes(kSource + "/examples/writer.keys")});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  for (const char* name : {"title", "menu", "writer-1", "writer-2", "closing", "exit"})
    ExpectSamePicture(run.snapshotFolder / (std::string(name) + ".png"),
                      kSource + "/docs/pictures/" + name + ".png");

  // These two come from a separate program, which takes the two output paths in this order.
  const auto gray = run.workFolder / "gray.png", icon = run.workFolder / "icon.png";
  const std::string command =
      std::string(TITLE_STILLS_PATH) + " " + gray.string() + " " + icon.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  ExpectSamePicture(gray, kSource + "/docs/pictures/title-gray.png");
  ExpectSamePicture(icon, kSource + "/assets/zdnapp.png");
}

TEST(ReadmePicturesTest, TheTitleRecordingIsTheProgramsOwn) {
  const std::filesystem::path folder = testing::FreshFolder();
  const auto run =
      testing::RunZdnapp({.keyScript = testing::ReadFileBytes(kSource + "/examples/title.keys"),
                          .extraArguments = {"--record=" + (folder / "title.gif").string()},
                          .snapshots = false});
  // The script ends at the menu.
  ASSERT_EQ(run.exitCode, 3) << run.standardError;
  // Equal bytes mean that frames, timing and compression must all repeat exactly. EXPECT_TRUE on
  // == keeps a failure from printing both files.
  EXPECT_TRUE(testing::ReadFileBytes(folder / "title.gif") ==
              testing::ReadFileBytes(kSource + "/docs/pictures/title.gif"))
      << "docs/pictures/title.gif is out of date: run scripts/make-pictures";
}

}  // namespace
}  // namespace zdn

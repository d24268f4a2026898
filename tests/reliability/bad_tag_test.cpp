// SPDX-License-Identifier: MIT
// Tags that make awkward file names, through the whole program: the file lands in the current
// directory under a name of its own, or the run ends with its error and nothing is lost. The
// work folder and a folder beside it are compared before and after every run, links and all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "reliability/whole_run.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;
using testing::FileEntry;
using testing::Sandbox;
using testing::Tree;
using testing::TreeOf;

constexpr char kBanner[] = "Coded by: Dusk Warden.  Press Enter. ";

struct BadTag {
  const char* name;
  const char* tagKeys;   // the tag as the key script types it
  const char* fileName;  // where the file lands (UTF-8); null when the run fails
  std::function<void(const Sandbox&)> arrange = [](const Sandbox&) {};
  int exitCode = 0;
  const char* errorLine = "";
  friend void PrintTo(const BadTag& tag, std::ostream* out) { *out << tag.name; }
};

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

const BadTag kBadTags[] = {
    // Characters that no DOS name may hold become '_'; letters a to z are upper-cased.
    {"Slash", R"("a/")", "A_-APP.ZDN"},
    {"Backslash", R"("\\b")", "_B-APP.ZDN"},
    {"Colon", R"("c:")", "C_-APP.ZDN"},
    {"StarAndQuestionMark", R"("*?")", "__-APP.ZDN"},
    {"Quote", R"("\"d")", "_D-APP.ZDN"},
    {"AngleBrackets", R"("<>")", "__-APP.ZDN"},
    {"Bar", R"("|e")", "_E-APP.ZDN"},
    // The line input takes no control character, so none can reach the name.
    {"ControlCharacters", R"(Ctrl+B "f" Tab Ctrl+G Ctrl+Y "g")", "FG-APP.ZDN"},
    {"DotDot", R"("..")", "..-APP.ZDN"},
    {"LeadingDot", R"(".h")", ".H-APP.ZDN"},
    {"Blanks", R"("  ")", "  -APP.ZDN"},
    {"LeadingBlank", R"(" i")", " I-APP.ZDN"},
    {"Empty", R"()", "-APP.ZDN"},
    // Code page 437 above 127: the name holds the same characters in UTF-8.
    {"AccentAndShade", R"("é░")", "é░-APP.ZDN"},
    {"NoBreakSpace", "\"\u00a0j\"", "\u00a0J-APP.ZDN"},
    {"FolderOfThatName", R"("DW")", nullptr,
     [](const Sandbox& box) {
       fs::create_directory(box.Work() / "DW-APP.ZDN");
       WriteFile(box.Work() / "DW-APP.ZDN" / "inside.txt", "kept");
     },
     21, "zdnapp: cannot replace DW-APP.ZDN: Is a directory\n"},
    // A link of that name is replaced by the file; what it pointed to stays as it was.
    {"LinkToAFileOutside", R"("DW")", "DW-APP.ZDN",
     [](const Sandbox& box) {
       WriteFile(box.Outside() / "target.txt", "not to be touched");
       fs::create_symlink("../outside/target.txt", box.Work() / "DW-APP.ZDN");
     }},
    {"LinkToAFolderOutside", R"("DW")", "DW-APP.ZDN",
     [](const Sandbox& box) {
       fs::create_directory(box.Outside() / "folder");
       fs::create_directory_symlink("../outside/folder", box.Work() / "DW-APP.ZDN");
     }},
    {"DanglingLink", R"("DW")", "DW-APP.ZDN",
     [](const Sandbox& box) {
       fs::create_symlink("../outside/not-there", box.Work() / "DW-APP.ZDN");
     }},
};

class BadTagTest : public ::testing::TestWithParam<BadTag> {
 protected:
  // The file of a run with every answer empty; the tag appears only in its name.
  static const std::string& EmptyAnswersFile(bool courier) {
    static std::string files[2];
    std::string& file = files[courier];
    if (file.empty()) {
      Sandbox box;
      const auto run =
          RunInSandbox(box, {.keyScript = testing::EnterAnswersRun(courier, R"("ok")")});
      EXPECT_EQ(run.exitCode, 0) << run.standardError;
      file = testing::ReadFileBytes(box.Work() / "OK-APP.ZDN");
      EXPECT_TRUE(file.starts_with("\r\n") && file.ends_with("\xCD\xC4\r\n"));
    }
    return file;
  }
};

TEST_P(BadTagTest, LandsInTheCurrentFolderOrEndsWithNothingLost) {
  const BadTag& tag = GetParam();
  for (const bool courier : {false, true}) {
    SCOPED_TRACE(courier ? "courier" : "writer");
    Sandbox box;
    tag.arrange(box);
    const Tree workBefore = TreeOf(box.Work());
    const Tree outsideBefore = TreeOf(box.Outside());

    const auto run =
        RunInSandbox(box, {.keyScript = testing::EnterAnswersRun(courier, tag.tagKeys)});
    EXPECT_EQ(run.exitCode, tag.exitCode) << run.standardError;
    EXPECT_EQ(run.standardError, tag.errorLine);
    Tree workExpected = workBefore;
    if (tag.fileName != nullptr) {
      // Exactly one entry changed: the file, in the work folder itself.
      workExpected[tag.fileName] = FileEntry(EmptyAnswersFile(courier));
      EXPECT_EQ(run.standardOutput, kBanner);
    } else {
      EXPECT_TRUE(run.standardOutput.starts_with(std::string(kBanner) + "Runtime error 0" +
                                                 std::to_string(tag.exitCode) + " at "))
          << run.standardOutput;
    }
    EXPECT_EQ(TreeOf(box.Work()), workExpected) << "no temporary file, nothing else changed";
    EXPECT_EQ(TreeOf(box.Outside()), outsideBefore) << "nothing written through a link";
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, BadTagTest, ::testing::ValuesIn(kBadTags),
                         [](const ::testing::TestParamInfo<BadTag>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
#include "reliability/whole_run.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "support/run_zdnapp.h"

namespace zdn::testing {

namespace fs = std::filesystem;

// Gives a test a private set of folders, runs the program in them, and turns what is left on disk
// into text that can be compared. The constructor and destructor bound the folders' life, so trees
// and files must be read while the Sandbox still exists. RunInSandbox hands the folders to
// RunZdnapp, and TreeOf describes each plain file through FileEntry.
Sandbox::Sandbox() {
  base_ = testing::FreshFolder();
  work_ = base_ / "work";
  outside_ = base_ / "outside";
  io_ = base_ / "io";
  fs::create_directories(work_);
  fs::create_directories(outside_);
  fs::create_directories(io_);
}

Sandbox::~Sandbox() {
  // A folder whose permissions a test took away could not be emptied, so the owner's rights come
  // back first, parent before children. Errors go to `ignored`, since a destructor must not throw.
  std::error_code ignored;
  for (const fs::path& folder : {base_, work_, outside_})
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(base_, ignored);
}

WholeRun RunInSandbox(const Sandbox& sandbox, const RunRequest& request) {
  // Snapshots are off because their default folder lies in the work folder; a test wanting them
  // passes its own --snapshots in extraArguments.
  const RunResult result = RunZdnapp({.keyScript = request.keyScript,
                                      .extraArguments = request.extraArguments,
                                      .snapshots = false,
                                      .workFolder = sandbox.Work(),
                                      .runFilesFolder = sandbox.Io(),
                                      .wrapper = request.wrapper,
                                      .program = request.program,
                                      .inChild = request.inChild});
  return {result.exitCode, result.standardOutput, result.standardError};
}

std::string FileEntry(const std::string& bytes) {
  if (bytes.size() <= 64) return "file \"" + bytes + "\"";
  // Long files by size and an FNV-1a digest, to keep a failure's report readable.
  std::uint64_t digest = 0xcbf29ce484222325;
  // The cast keeps bytes from 0x80 up from being sign-extended into the upper bits of the digest.
  for (char c : bytes) digest = (digest ^ static_cast<std::uint8_t>(c)) * 0x100000001b3;
  char text[64];
  std::snprintf(text, sizeof text, "file of %zu bytes, digest %016llx", bytes.size(),
                static_cast<unsigned long long>(digest));
  return text;
}

Tree TreeOf(const fs::path& folder) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    // The link test comes first because is_directory follows links and would report a link to a
    // folder as "dir".
    if (entry.is_symlink())
      tree[name] = "link -> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      tree[name] = "dir";
    else
      tree[name] = FileEntry(ReadFileBytes(entry.path()));
  }
  return tree;
}

std::string EnterAnswersRun(bool courier, const std::string& tagKeys) {
  std::string script = "Enter\n";  // the title
  script += courier ? "Down Enter\n" : "Enter\n";
  // Seventeen answers on the first screen, twelve on the second before the tag.
  for (int answer = 0; answer < 17 + 12; ++answer) script += "Enter\n";
  script += tagKeys + " Enter\n";
  return script + "Enter\n";  // the closing page
}

}  // namespace zdn::testing

// SPDX-License-Identifier: MIT
// Whole headless runs of the real program in a sandbox of three folders: the program's current
// directory, a folder outside it (for links to point into), and one for the run's own files
// (key script, standard streams), so that everything in the first two is the program's doing.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zdn::testing {

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& Work() const { return work_; }
  const std::filesystem::path& Outside() const { return outside_; }
  const std::filesystem::path& Io() const { return io_; }

 private:
  std::filesystem::path base_, work_, outside_, io_;
};

struct WholeRun {
  int exitCode = -1;  // 128 + the signal for a run that a signal ended
  std::string standardOutput;
  std::string standardError;
};

struct RunRequest {
  std::string keyScript;
  std::function<void()> inChild;     // runs in the child just before the program starts
  std::vector<std::string> wrapper;  // a command that runs the program (valgrind ...)
  std::vector<std::string> extraArguments;
  std::filesystem::path program;  // this build's zdnapp when empty
};

// Runs zdnapp headless in the sandbox's work folder with an empty line on the standard input.
WholeRun RunInSandbox(const Sandbox& sandbox, const RunRequest& request);

// Every entry under `folder`, by its path below it: "dir", "link -> TARGET" (links are not
// followed), or a file's FileEntry: its bytes, or for a long file its size and a digest.
using Tree = std::map<std::string, std::string>;
Tree TreeOf(const std::filesystem::path& folder);
std::string FileEntry(const std::string& bytes);

// The key script of a run from the banner to the end: title, menu, every answer given as Enter
// alone, then `tagKeys` and Enter for the tag, then a key on the closing page.
std::string EnterAnswersRun(bool courier, const std::string& tagKeys);

}  // namespace zdn::testing

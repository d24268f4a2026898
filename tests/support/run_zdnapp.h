// SPDX-License-Identifier: MIT
// Runs the real zdnapp program headless, in a fresh working folder, and reads what it left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zdn::testing {

struct RunOptions {
  std::string keyScript;             // the --keys file's text
  std::string standardInput = "\n";  // what the banner's line read gets
  std::vector<std::string> extraArguments;
  bool snapshots = true;  // pass --snapshots=<work>/snaps
  std::string display = "headless";
  // Where the program runs, and where the run's own files (key script, standard streams) go;
  // a fresh folder for both when empty.
  std::filesystem::path workFolder;
  std::filesystem::path runFilesFolder;
  std::vector<std::string> wrapper;  // a command that runs the program (valgrind ...)
  std::filesystem::path program;     // the program to run; this build's zdnapp when empty
  // Set for the program, or taken away where there is no value.
  std::map<std::string, std::optional<std::string>> environment;
  // Runs in the child just before the program starts. Only calls that are safe between fork and
  // exec belong here (setsid, setrlimit, open, write...): the test may have other threads, one of
  // which may hold the allocator's lock at the fork.
  std::function<void()> inChild;
};

struct RunResult {
  int exitCode = -1;
  std::string standardOutput;
  std::string standardError;
  std::filesystem::path workFolder;      // the program's current directory
  std::filesystem::path snapshotFolder;  // <work>/snaps
};

// Runs zdnapp to its end and returns how it ended; the work folder stays for the test to read.
RunResult RunZdnapp(const RunOptions& options);

// A new, empty folder of the test's own under the temporary folder; it is removed when the
// test binary ends, unless a test failed.
std::filesystem::path FreshFolder();

// A snapshot the program wrote.
struct Snapshot {
  std::string mode;  // "text" or "graphics"
  std::int64_t timeNs = 0;
  std::int64_t frame = 0;
  unsigned ticks = 0;
  int cursorColumn = 0, cursorRow = 0;
  bool cursorVisible = false;
  unsigned attribute = 0;
  std::vector<std::uint8_t> dac;          // 768 bytes
  std::vector<std::uint8_t> textPage;     // 4000 bytes in text mode
  std::vector<std::uint8_t> frameBuffer;  // 64000 bytes in graphics mode
  std::string text;                       // NAME.txt

  std::uint8_t CharAt(int column, int row) const;                    // 1-based
  std::uint8_t AttributeAt(int column, int row) const;               // 1-based
  std::string RowText(int row, int first = 1, int last = 80) const;  // code page 437 bytes
};

// Reads NAME.* from the folder; nullopt if NAME.json is missing.
std::optional<Snapshot> LoadSnapshot(const std::filesystem::path& folder, const std::string& name);

std::string ReadFileBytes(const std::filesystem::path& path);

}  // namespace zdn::testing

// SPDX-License-Identifier: MIT
#include "support/run_zdnapp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "machine/hardware/machine.h"

namespace zdn::testing {
namespace {

// Starts the program as a child process with its input, arguments and environment prepared, waits
// for it, and collects its exit code, streams and snapshots. RunZdnapp writes the key script and
// standard input to files, forks, and reads the output files once the child has ended.
// LoadSnapshot then parses what the program left, and the Snapshot methods address its text cells.
// Folders made by FreshFolder are noted in one process-wide list, which an exit handler works
// through.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Finds the first `"key":` anywhere in the text, whatever its nesting, and returns the value
// without quotes, or an empty string when the key is missing. For `"mode": "text"` and key `mode`,
// start is 0 + 4 + 3 = 7, the space moves it to 8, and the quotes at 8 and 13 enclose `text`.
// Escaped quotes are not interpreted.
std::string JsonField(const std::string& json, const std::string& key) {
  const auto at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return {};
  std::size_t start = at + key.size() + 3;
  while (start < json.size() && json[start] == ' ') ++start;
  std::size_t end = start;
  if (json[start] == '"') {
    end = json.find('"', start + 1);
    return json.substr(start + 1, end - start - 1);
  }
  while (end < json.size() && json[end] != ',' && json[end] != '}' && json[end] != '\n') ++end;
  return json.substr(start, end - start);
}

std::vector<std::uint8_t> AsBytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The test binary's folders go when it ends, so that a packager's run of the suite leaves no
// litter in the temporary folder; after a failure they stay for the developer to look into. A
// child forked by a test keeps its hands off them, since its exit is not the binary's end.
void KeepUntilExit(const std::filesystem::path& folder) {
  struct Folders {
    std::mutex lock;
    std::vector<std::filesystem::path> paths;
    pid_t owner = ::getpid();
  };
  // Initialised once, on the first call, so `owner` is the process that made that call and the
  // handler is registered a single time.
  static Folders* const folders = [] {
    auto* made = new Folders;  // still there for the exit handler, after static destructors
    std::atexit([] {
      if (::getpid() != folders->owner || ::testing::UnitTest::GetInstance()->Failed()) return;
      std::error_code ignored;
      for (const auto& path : folders->paths) std::filesystem::remove_all(path, ignored);
    });
    return made;
  }();
  // A forked child leaves before taking the lock, which another thread of the parent may have held
  // at the fork.
  if (::getpid() != folders->owner) return;
  const std::lock_guard<std::mutex> held(folders->lock);
  folders->paths.push_back(folder);
}

}  // namespace

// The process id keeps test binaries running at once apart, and the atomic counter keeps calls
// within one binary apart, also across threads. The folder is removed before it is created because
// an earlier process with the same id may have left one behind.
std::filesystem::path FreshFolder() {
  static std::atomic<int> counter{0};
  const auto folder =
      std::filesystem::temp_directory_path() /
      ("zdnapp-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  KeepUntilExit(folder);
  return folder;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RunResult RunZdnapp(const RunOptions& options) {
  RunResult result;
  result.workFolder = options.workFolder.empty() ? FreshFolder() : options.workFolder;
  result.snapshotFolder = result.workFolder / "snaps";
  // With no separate run folder, the key script and stream files land beside whatever the program
  // writes.
  const auto runFiles = options.runFilesFolder.empty() ? result.workFolder : options.runFilesFolder;
  const auto keys = runFiles / "keys.txt";
  const auto input = runFiles / "stdin.txt";
  const auto output = runFiles / "stdout.txt";
  const auto errors = runFiles / "stderr.txt";
  WriteFileBytes(keys, options.keyScript);
  WriteFileBytes(input, options.standardInput);

  // The wrapper's words go first, so with valgrind argv[0] is valgrind and zdnapp's path is one of
  // its arguments. execve does not search the PATH, so the first word has to be a path.
  std::vector<std::string> arguments = options.wrapper;
  for (std::string argument :
       {options.program.empty() ? std::string(ZDNAPP_PATH) : options.program.string(),
        "--display=" + options.display, "--keys=" + keys.string()})
    arguments.push_back(std::move(argument));
  if (options.snapshots) arguments.push_back("--snapshots=" + result.snapshotFolder.string());
  for (const auto& extra : options.extraArguments) arguments.push_back(extra);

  // Everything the child needs is made before the fork (see RunOptions::inChild).
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, which must not change or grow from here
  // until the exec.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    // An inherited entry is dropped when the options name its variable: for `TERM=xterm` the name
    // compared is `TERM`. The loop below adds back those with a value, so none appears twice and
    // one without a value stays unset.
    if (!options.environment.contains(entry.substr(0, entry.find('='))))
      environment.push_back(entry);
  }
  for (const auto& [name, value] : options.environment)
    if (value) environment.push_back(name + "=" + *value);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // _exit skips the exit handlers and stream buffers copied from the test process. Codes 120,
    // 121 and 122 tell a failed chdir, open or exec apart.
    if (::chdir(result.workFolder.c_str()) != 0) ::_exit(120);
    const int in = ::open(input.c_str(), O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(121);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // The hook runs after the folder change and the redirection, so what it writes to descriptors
    // 1 and 2 ends up in the run's files.
    if (options.inChild) options.inChild();
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(122);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A run ended by SIGKILL, signal 9, gives 128 + 9 = 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.standardOutput = ReadFileBytes(output);
  result.standardError = ReadFileBytes(errors);
  return result;
}

// Only a missing JSON file gives nullopt. A numeric field that is absent reaches the std::sto...
// calls as an empty string, and they throw.
std::optional<Snapshot> LoadSnapshot(const std::filesystem::path& folder, const std::string& name) {
  const auto jsonPath = folder / (name + ".json");
  if (!std::filesystem::exists(jsonPath)) return std::nullopt;
  const std::string json = ReadFileBytes(jsonPath);
  Snapshot snapshot;
  snapshot.mode = JsonField(json, "mode");
  snapshot.timeNs = std::stoll(JsonField(json, "time_ns"));
  snapshot.frame = std::stoll(JsonField(json, "frame"));
  snapshot.ticks = static_cast<unsigned>(std::stoul(JsonField(json, "ticks")));
  snapshot.cursorColumn = std::stoi(JsonField(json, "column"));
  snapshot.cursorRow = std::stoi(JsonField(json, "row"));
  snapshot.cursorVisible = JsonField(json, "visible") == "true";
  snapshot.attribute = static_cast<unsigned>(std::stoul(JsonField(json, "attribute")));
  const std::string dac = JsonField(json, "dac");
  // Two hex digits make one byte, so "3f00" gives 63 and 0; the bound i + 1 keeps each pair whole.
  for (std::size_t i = 0; i + 1 < dac.size(); i += 2)
    snapshot.dac.push_back(static_cast<std::uint8_t>(std::stoul(dac.substr(i, 2), nullptr, 16)));
  if (snapshot.mode == "text") {
    snapshot.textPage = AsBytes(ReadFileBytes(folder / (name + ".bin")));
    snapshot.text = ReadFileBytes(folder / (name + ".txt"));
  } else {
    snapshot.frameBuffer = AsBytes(ReadFileBytes(folder / (name + ".raw")));
  }
  return snapshot;
}

std::uint8_t Snapshot::CharAt(int column, int row) const {
  // at() throws for an offset beyond the page, which includes every cell of a graphics snapshot,
  // whose textPage stays empty.
  return textPage.at(CellOffset(column - 1, row - 1));
}

std::uint8_t Snapshot::AttributeAt(int column, int row) const {
  return textPage.at(CellOffset(column - 1, row - 1) + 1);
}

std::string Snapshot::RowText(int row, int first, int last) const {
  std::string cells;
  for (int column = first; column <= last; ++column)
    cells += static_cast<char>(CharAt(column, row));
  return cells;
}

}  // namespace zdn::testing

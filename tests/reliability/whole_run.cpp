#include "reliability/whole_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "support/run_zdnapp.h"

namespace zdn::testing {

namespace fs = std::filesystem;

Sandbox::Sandbox() {
  std::string pattern = (fs::temp_directory_path() / "zdn-rely-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  base_ = pattern;
  work_ = base_ / "work";
  outside_ = base_ / "outside";
  io_ = base_ / "io";
  fs::create_directories(work_);
  fs::create_directories(outside_);
  fs::create_directories(io_);
}

Sandbox::~Sandbox() {
  std::error_code ignored;
  for (const fs::path& folder : {base_, work_, outside_})
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(base_, ignored);
}

WholeRun RunInSandbox(const Sandbox& sandbox, const RunSpec& spec) {
  const fs::path keys = sandbox.Io() / "keys.txt";
  const fs::path input = sandbox.Io() / "stdin.txt";
  const fs::path output = sandbox.Io() / "stdout.txt";
  const fs::path errors = sandbox.Io() / "stderr.txt";
  {
    const int k = ::open(keys.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int i = ::open(input.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (k < 0 || i < 0 || ::write(k, spec.keyScript.data(), spec.keyScript.size()) < 0 ||
        ::write(i, "\n", 1) != 1)
      throw std::runtime_error("cannot write the run's files");
    ::close(k);
    ::close(i);
  }
  std::vector<std::string> arguments = spec.wrapper;
  for (const std::string& argument :
       {std::string(ZDNAPP_PATH), std::string("--display=headless"), "--keys=" + keys.string()})
    arguments.push_back(argument);
  arguments.insert(arguments.end(), spec.extraArguments.begin(), spec.extraArguments.end());
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = ::open(input.c_str(), O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0 || err < 0 || ::chdir(sandbox.Work().c_str()) != 0) ::_exit(121);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (spec.inChild) spec.inChild();
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(122);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  WholeRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.standardOutput = ReadFileBytes(output);
  run.standardError = ReadFileBytes(errors);
  return run;
}

std::string FileEntry(const std::string& bytes) {
  if (bytes.size() <= 64) return "file \"" + bytes + "\"";
  // Long files by size and an FNV-1a digest, to keep a failure's report readable.
  std::uint64_t digest = 0xcbf29ce484222325;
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

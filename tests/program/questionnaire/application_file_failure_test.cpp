// SPDX-License-Identifier: MIT
// A file that cannot be written ends the run with the system's error code, and leaves the
// folder as it was: any earlier file intact, no temporary file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "machine/dos/exit_chain.h"
#include "program/questionnaire/application_file.h"
#include "program/questionnaire/questionnaire_fixture.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct ChildEnd {
  int exitCode = -1;
  std::string standardOutputText;
  std::string standardErrorLine;
};

// Writes the file in a child process, so that dropped privileges and a file size limit stay
// there, and reports how the write ended.
ChildEnd WriteInChild(const fs::path& folder, ApplicantRole role, const ApplicantRecord& applicant,
                      const std::function<void()>& prepare) {
  int report[2];
  if (::pipe(report) != 0) ADD_FAILURE() << "pipe: " << std::strerror(errno);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    std::string message = "no end";
    if (::chdir(folder.c_str()) == 0) {
      prepare();
      try {
        WriteApplicationFile(role, applicant);
        message = "written";
      } catch (ProgramTermination& end) {
        message = std::to_string(end.exitCode) + '\0' + end.standardOutputText + '\0' +
                  end.standardErrorLine;
      }
    }
    const ssize_t ignored = ::write(report[1], message.data(), message.size());
    static_cast<void>(ignored);
    ::_exit(0);
  }
  ::close(report[1]);
  std::string message;
  char buffer[512];
  for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, got);
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildEnd end;
  const std::size_t first = message.find('\0');
  const std::size_t second = message.find('\0', first + 1);
  if (first == std::string::npos || second == std::string::npos) {
    ADD_FAILURE() << "the write did not fail: " << message;
    return end;
  }
  end.exitCode = std::stoi(message.substr(0, first));
  end.standardOutputText = message.substr(first + 1, second - first - 1);
  end.standardErrorLine = message.substr(second + 1);
  return end;
}

struct FailureCase {
  const char* name;
  std::function<void(const fs::path& folder)> arrange;  // in the test, before the write
  std::function<void()> prepare;                        // in the child
  int code;
  bool earlierFile;  // an earlier application file must survive
};

void WriteEarlierFile(const fs::path& folder, fs::perms perms) {
  std::ofstream(folder / "NJ-APP.ZDN") << "earlier application";
  fs::permissions(folder / "NJ-APP.ZDN", perms);
}

const FailureCase kFailures[] = {
    // With no earlier file to write into in place.
    {"read-only folder", [](const fs::path& folder) { fs::permissions(folder, fs::perms(0555)); },
     [] {
       // The superuser writes into any folder; someone without privileges does not.
       if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(1);
     },
     EACCES, false},
    {"read-only earlier file",
     [](const fs::path& folder) { WriteEarlierFile(folder, fs::perms(0444)); }, [] {}, EACCES,
     true},
    {"a folder of the file's name",
     [](const fs::path& folder) { fs::create_directory(folder / "NJ-APP.ZDN"); }, [] {}, EISDIR,
     false},
    {"file size limit", [](const fs::path& folder) { WriteEarlierFile(folder, fs::perms(0644)); },
     [] {
       std::signal(SIGXFSZ, SIG_IGN);  // as the program itself has it
       const rlimit limit{100, 100};
       ::setrlimit(RLIMIT_FSIZE, &limit);
     },
     EFBIG, true},
};

TEST(ApplicationFileFailureTest, AFailedWriteEndsTheRunAndChangesNothing) {
  ApplicantRecord applicant;
  applicant.tag.Assign("nj");
  applicant.alias.Assign("Nightjar");
  for (const FailureCase& failure : kFailures) {
    SCOPED_TRACE(failure.name);
    const fs::path folder = testing::FreshFolder();
    failure.arrange(folder);
    const std::vector<std::string> before = testing::FolderListing(folder);

    const ChildEnd end = WriteInChild(folder, ApplicantRole::Writer, applicant, failure.prepare);
    EXPECT_EQ(end.exitCode, failure.code) << end.standardErrorLine;
    char code[8];
    std::snprintf(code, sizeof code, "%03d", failure.code);
    EXPECT_TRUE(end.standardOutputText.starts_with(std::string("Runtime error ") + code + " at "))
        << end.standardOutputText;
    EXPECT_TRUE(end.standardOutputText.ends_with(".\r\n")) << end.standardOutputText;
    // One plain line that names the file and the reason.
    EXPECT_TRUE(end.standardErrorLine.starts_with("zdnapp: cannot ")) << end.standardErrorLine;
    EXPECT_TRUE(
        end.standardErrorLine.ends_with(std::string(" NJ-APP.ZDN: ") + std::strerror(failure.code)))
        << end.standardErrorLine;

    EXPECT_EQ(testing::FolderListing(folder), before) << "no temporary file is left";
    if (failure.earlierFile) {
      EXPECT_EQ(testing::ReadFileBytes(folder / "NJ-APP.ZDN"), "earlier application");
    }

    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, ignored);
    fs::remove_all(folder, ignored);
  }
}

}  // namespace
}  // namespace zdn

// SPDX-License-Identifier: MIT
// A signal that would end the program waits while a temporary file exists: it lands after the
// file is in place, or after a failed one is removed, never in between.
#include "machine/dos/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "machine/dos/exit_chain.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;

volatile std::sig_atomic_t signalsSeen = 0;
volatile std::sig_atomic_t temporaryAtSignal = 0;

void Record(int) {
  signalsSeen = signalsSeen + 1;
  temporaryAtSignal = PendingTemporaryFile() != nullptr;
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::FreshFolder();
    previousFolder_ = fs::current_path();
    fs::current_path(folder_);
    struct sigaction action {};
    action.sa_handler = Record;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, &previous_);
    signalsSeen = 0;
    ResetExitChain();
  }
  void TearDown() override {
    ::sigaction(SIGTERM, &previous_, nullptr);
    fs::current_path(previousFolder_);
    fs::remove_all(folder_);
    ResetExitChain();
  }

  fs::path folder_, previousFolder_;
  struct sigaction previous_ {};
};

TEST_F(TextFileTest, ASignalLandsOnceTheFileIsInPlace) {
  {
    TextFile file;
    CreateTextFile(file, "DW-APP.ZDN");
    ::raise(SIGTERM);
    WriteLine(file, "answers");
    EXPECT_EQ(signalsSeen, 0) << "held while the temporary exists";
    CloseTextFile(file);
    EXPECT_EQ(IoResult(), 0);
  }
  EXPECT_EQ(signalsSeen, 1);
  EXPECT_EQ(temporaryAtSignal, 0);
  EXPECT_TRUE(fs::exists("DW-APP.ZDN"));
}

TEST_F(TextFileTest, ASignalLandsOnceAFailedFileIsRemoved) {
  const rlimit limit{16, 16};
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  const auto previousXfsz = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  {
    TextFile file;
    CreateTextFile(file, "DW-APP.ZDN");
    ::raise(SIGTERM);
    WriteLine(file, std::string(8192, 'x'));  // past the buffer: written, and refused
    EXPECT_EQ(IoResult(), EFBIG);
    EXPECT_EQ(signalsSeen, 1) << "the temporary is gone with the failure";
    EXPECT_EQ(temporaryAtSignal, 0);
  }
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousXfsz);
  EXPECT_TRUE(fs::is_empty(folder_));
}

}  // namespace
}  // namespace zdn

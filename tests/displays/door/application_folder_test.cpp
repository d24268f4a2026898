// SPDX-License-Identifier: MIT
#include "displays/door/application_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace zdn {
namespace {

// The test's time zone is UTC, and the one it found comes back afterwards.
class UtcZone {
 public:
  UtcZone() {
    if (const char* zone = std::getenv("TZ")) found_ = zone;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }
  ~UtcZone() {
    if (found_)
      ::setenv("TZ", found_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  UtcZone(const UtcZone&) = delete;
  UtcZone& operator=(const UtcZone&) = delete;

 private:
  std::optional<std::string> found_;
};

TEST(ApplicationFolderTest, NamesTheFolderByDateTimeNodeAndAlias) {
  const UtcZone utc;
  struct Case {
    std::time_t when;
    int node;
    const char* alias;
    const char* name;
  };
  // After January 2038 a 32-bit time_t wraps to 1901: armhf builds with 64-bit time for this.
  const Case cases[] = {
      {0, 0, "Joe", "19700101-000000-node0-Joe"},
      {1'798'054'586, 3, "Joe Caller", "20261223-193626-node3-Joe_Caller"},
      {2'147'483'648, 12, "x", "20380119-031408-node12-x"},
      {4'102'444'800, 1, "", "21000101-000000-node1-caller"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplicationFolderName(c.when, c.node, c.alias), c.name) << c.when;
  }
}

}  // namespace
}  // namespace zdn

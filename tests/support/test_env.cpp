// Every test gets fresh data and config folders of its own, so no test touches the user's
// save or sees another test's; links are only recorded, never opened, and the maker's server
// is never reached.
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ps::test {
namespace {

std::string& Root() {
  static std::string root;
  return root;
}

void UseFolders(const std::string& name) {
  std::string dir = Root() + "/" + name;
  setenv("PAWSTRIKE_DATA_DIR", (dir + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
}

class FreshFolders : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& info) override {
    UseFolders(std::string(info.test_suite_name()) + "." + info.name());
  }
};

}  // namespace

void UseTestFolders() {
  const char* tmp = std::getenv("TMPDIR");
  Root() = std::string(tmp && *tmp ? tmp : "/tmp") + "/pawstrike-test-XXXXXX";
  if (!mkdtemp(Root().data())) std::abort();
  UseFolders("process");
  setenv("PAWSTRIKE_OPEN_URL", "record", 1);
  // The maker's server is never reached from tests: a closed port on this machine unless a
  // test points the setting at its own local server.
  setenv("PAWSTRIKE_SERVER_BASE", "http://127.0.0.1:9", 1);
  // Forked children leave with _exit, so only the owning process removes the folders.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(Root(), ec);
  });
}

void UseFreshFoldersPerTest() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);
}

}  // namespace ps::test

// Every test process keeps its data and config in a fresh folder of its own, so no test
// touches the user's save and parallel tests never share one; links are only recorded.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
const bool test_folders = [] {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pawstrike-test-XXXXXX";
  static std::string root = pattern;
  if (!mkdtemp(root.data())) std::abort();
  setenv("PAWSTRIKE_DATA_DIR", (root + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("PAWSTRIKE_OPEN_URL", "record", 1);
  // Forked children leave with _exit, so only the owning process removes the folder.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  });
  return true;
}();
}  // namespace

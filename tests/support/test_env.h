#pragma once
// Test processes point the maker's server at a closed local port (see test_env.cpp); tests
// of the built-in defaults lift that for their own duration.
#include <cstdlib>
#include <optional>
#include <string>

namespace ps::test {

// Points the process at data and config folders of its own under $TMPDIR (removed at exit),
// records links instead of opening them and aims the maker's server at a closed port.
void UseTestFolders();
// Gives each test its own data and config folders.
void UseFreshFoldersPerTest();

class ScopedUnsetEnv {
 public:
  explicit ScopedUnsetEnv(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
    unsetenv(name);
  }
  ~ScopedUnsetEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
  }
  ScopedUnsetEnv(const ScopedUnsetEnv&) = delete;
  ScopedUnsetEnv& operator=(const ScopedUnsetEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace ps::test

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

// Unsets an environment variable (or sets it to `value`) for its lifetime, then puts back
// what was there.
class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name, const char* value = nullptr) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace ps::test

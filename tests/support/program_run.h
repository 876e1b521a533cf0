#pragma once
// The real program run from a test (PS_BINARY, defined for the test executable).
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace ps::test {

// Runs the program with `args` (after `env`, VAR=value words for the shell) and returns its
// exit code, -1 when it did not exit; what it wrote to stdout and stderr goes to `out`.
inline int RunProgram(const std::string& args, std::string* out, const std::string& env = "") {
  FILE* p = ::popen((env + " " + PS_BINARY + " " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out->append(buf, n);
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace ps::test

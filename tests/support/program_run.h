#pragma once
// The real program run from a test (PS_BINARY, defined for the test executable).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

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

// The same, started in the folder `cwd`.
inline int RunProgramIn(const std::string& cwd, const std::string& args, std::string* out,
                        const std::string& env = "") {
  return RunProgram(args, out, "cd '" + cwd + "' && " + env);
}

// Starts the program with `args` in the background, its output going to `log`; its pid, or
// -1. The caller ends it (StopProgram).
inline pid_t StartProgram(const std::vector<std::string>& args, const std::string& log) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  std::vector<char*> argv{const_cast<char*>(PS_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, PS_BINARY, &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// Whether a program started with StartProgram still runs.
inline bool ProgramRuns(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == 0;
}

// Ends it with `signal` and waits for it.
inline void StopProgram(pid_t pid, int signal = SIGKILL) {
  ::kill(pid, signal);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace ps::test

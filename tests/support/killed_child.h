#pragma once
// Runs a piece of a test in a child process that ends by SIGKILL, for tests of what a crash
// leaves on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace ps::test {

// Runs `body` in a child that ends by SIGKILL: its own when `body` returns, or the parent's
// `kill_after_us` microseconds after the child has written a byte to `ready_fd`. Returns
// when the child is gone.
inline void RunKilledChild(const std::function<void(int ready_fd)>& body, int kill_after_us = -1) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    body(fds[1]);
    ::raise(SIGKILL);
    ::_exit(0);
  }
  ::close(fds[1]);
  if (kill_after_us >= 0) {
    char c;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    ::usleep(static_cast<useconds_t>(kill_after_us));
    ::kill(pid, SIGKILL);
  }
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

}  // namespace ps::test

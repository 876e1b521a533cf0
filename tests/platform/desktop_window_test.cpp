// The program in a real X window, on an X server of the test's own (Xvfb): a window that
// another program destroys ends the run as closing it does, with the save whole and exit 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/scene/json.h"
#include "platform/scene/reflect.h"
#include "support/temp_dir.h"

// Last: Xlib defines words such as None and Bool as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace ps {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kXvfb = "/usr/bin/Xvfb";

// Xvfb on a display number it picks itself, ended with the test.
class XServer {
 public:
  ~XServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool Start(std::string* error) {
    int fds[2];
    if (::pipe(fds) != 0) return *error = "no pipe", false;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {kXvfb,         "-displayfd", fd.c_str(), "-screen", "0",
                          "1280x800x24", "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failed =
        posix_spawn(&pid_, kXvfb, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed) {
      ::close(fds[0]);
      pid_ = -1;
      return *error = "cannot start Xvfb", false;
    }
    // It writes its display number once it takes connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (::poll(&p, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return *error = "Xvfb told no display", false;
    display_ = ":" + number;
    return true;
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The top-level window whose _NET_WM_PID is `pid`, or 0.
Window WindowOf(Display* d, pid_t pid) {
  const Atom wm_pid = XInternAtom(d, "_NET_WM_PID", False);
  Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, children[i], wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
        found = children[i];
    }
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

// Waits for the process to end; its wait status, or -1 (and it is killed) after `seconds`.
int WaitExit(pid_t pid, int seconds) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (Clock::now() < end) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DesktopWindowTest, WindowDestroyedByAnotherProgramEndsAsAClose) {
  if (::access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no " << kXvfb << " (Debian's xvfb)";
  XServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  Display* d = XOpenDisplay(server.display().c_str());
  ASSERT_NE(d, nullptr) << "cannot reach " << server.display();

  test::TempDir dir;
  const std::string data = dir.File("data"), log = dir.File("run.log");
  // The test's environment with the X server's display; the libraries' own leaks at exit
  // are not this test's business.
  std::vector<std::string> env = {"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11",
                                  "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
  auto set_here = [&](const std::string& kv) {
    for (size_t i = 0; i < 4; ++i)
      if (kv.compare(0, env[i].find('=') + 1, env[i], 0, env[i].find('=') + 1) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!set_here(*e)) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& kv : env) envp.push_back(kv.data());
  envp.push_back(nullptr);
  const char* argv[] = {
      PS_BINARY, "--data-dir", data.c_str(), "--set", "server_base=http://127.0.0.1:9", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int failed =
      posix_spawn(&pid, PS_BINARY, &actions, nullptr, const_cast<char**>(argv), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(failed, 0) << "cannot start " << PS_BINARY;

  // Its window is up and the first frames have written the save.
  Window window = 0;
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < end && !(window && std::filesystem::exists(data + "/prefs.json"))) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!window) window = WindowOf(d, pid);
  }
  ASSERT_NE(window, 0u) << "no window of the program came up\n" << ReadFile(log);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a few frames drawn into it
  XDestroyWindow(d, window);
  XSync(d, False);
  XCloseDisplay(d);

  const int status = WaitExit(pid, 30);
  const std::string out = ReadFile(log);
  ASSERT_NE(status, -1) << "the program went on without its window\n" << out;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_EQ(out.find("X Error"), std::string::npos) << out;
  // The save is whole, and nothing half-written lies beside it.
  const Json save = Json::parse(ReadFile(data + "/prefs.json"), nullptr, false);
  ASSERT_FALSE(save.is_discarded());
  EXPECT_TRUE(save["values"].contains("ShopCatStatus000")) << save.dump();
  for (const auto& entry : std::filesystem::directory_iterator(data))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace ps

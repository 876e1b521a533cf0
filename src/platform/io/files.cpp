#include "platform/io/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/base/log.h"
#include "platform/io/settings.h"

namespace ps {
namespace fs = std::filesystem;
namespace {

std::string HomeDir() {
  // An empty or relative HOME is passed over in favour of the user database.
  if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // write may take only part of the data, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::atomic<long long> sync_delay_us{0};

// fsync, and the slow disk of a test.
int Sync(int fd) {
  int result = ::fsync(fd);
  if (long long us = sync_delay_us.load(std::memory_order_relaxed); us > 0)
    std::this_thread::sleep_for(std::chrono::microseconds(us));
  return result;
}

// Set once at start by OpenDataDir, before any other thread runs.
std::string& OpenedDataDir() {
  static std::string dir;
  return dir;
}

// The folder the setting names, absolute.
std::string ResolveDataDir() {
  std::string dir = Settings::Get("data_dir");
  if (dir.empty()) dir = XdgBaseDir("XDG_DATA_HOME", ".local/share") + "/pawstrike";
  std::error_code ec;
  fs::path p = fs::absolute(dir, ec);
  if (ec) return dir;
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// Makes the folder (mode 0700) when missing; false with the reason when it cannot.
bool MakeDataDir(const std::string& dir, std::string* reason) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  fs::create_directories(dir, ec);
  if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    *reason = ec.message();
    return false;
  }
  ::chmod(dir.c_str(), 0700);
  return true;
}

}  // namespace

std::string XdgBaseDir(const char* variable, const char* home_fallback) {
  if (const char* v = std::getenv(variable); v && *v == '/') return v;
  return HomeDir() + "/" + home_fallback;
}

std::string Files::DataDir() {
  if (!OpenedDataDir().empty()) return OpenedDataDir();
  std::string dir = ResolveDataDir(), reason;
  if (!MakeDataDir(dir, &reason)) LogError("data folder '" + dir + "' cannot be made: " + reason);
  return dir;
}

bool Files::OpenDataDir(std::string* error) {
  const std::string dir = ResolveDataDir();
  std::string reason;
  if (!MakeDataDir(dir, &reason)) {
    *error = "the data folder '" + dir + "' cannot be made: " + reason;
    return false;
  }
  // A file made and removed again: the save can be written there (also for root on a
  // read-only disk, which access() would not tell).
  std::string probe = dir + "/pawstrike.lock.tmp-XXXXXX";
  int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Errno("the data folder '" + dir + "' is not writable");
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  // Held for the life of the process: the kernel lets go of it however the process ends.
  const std::string lock = dir + "/pawstrike.lock";
  fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    *error = Errno("the data folder '" + dir + "' cannot be locked ('" + lock + "')");
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *error = errno == EWOULDBLOCK
                 ? "the data folder '" + dir +
                       "' is in use by another pawstrike (one program at a time may use a "
                       "data folder)"
                 : Errno("the data folder '" + dir + "' cannot be locked ('" + lock + "')");
    ::close(fd);
    return false;
  }
  OpenedDataDir() = dir;
  return true;
}

std::string Files::Path(std::string_view path) {
  fs::path p{std::string(path)};
  if (p.is_absolute()) return p.string();
  // Whole path components are compared, so "a..b" is accepted, while "saves/../x" is refused
  // although it would end up inside the folder.
  for (const auto& part : p)
    if (part == "..") {
      LogError("file name '" + std::string(path) + "' leaves the data folder");
      return {};
    }
  return (fs::path(DataDir()) / p).string();
}

bool Files::WriteAtomic(std::string_view path, std::span<const std::uint8_t> bytes,
                        std::string* error, unsigned mode) {
  std::string target = Path(path);
  if (target.empty()) {
    *error = "file name '" + std::string(path) + "' leaves the data folder";
    return false;
  }
  // A name of its own, made exclusively: never a file planted there (or a link to one
  // elsewhere), nor the temporary file of another writer to the same target.
  std::string temp = target + ".tmp-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Errno("cannot write a temporary file next to '" + target + "'");
    return false;
  }
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && Sync(fd) == 0;
  if (!ok) *error = Errno("cannot write '" + temp + "'");
  if (::close(fd) != 0 && ok) {
    ok = false;
    *error = Errno("cannot write '" + temp + "'");
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    *error = Errno("cannot replace '" + target + "'");
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself is durable only once the folder is.
  int dir = ::open(fs::path(target).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    Sync(dir);
    ::close(dir);
  }
  return true;
}

bool Files::WriteAtomic(std::string_view path, std::string_view text, std::string* error,
                        unsigned mode) {
  return WriteAtomic(path,
                     std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                     error, mode);
}

std::optional<std::vector<std::uint8_t>> Files::Read(std::string_view path, std::string* error,
                                                     std::size_t max_bytes) {
  std::string file = Path(path);
  if (file.empty()) {
    *error = "file name '" + std::string(path) + "' leaves the data folder";
    return std::nullopt;
  }
  // Only a regular file is opened; the open does not block (a FIFO put there since the
  // check), and what it opened is checked again.
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *error = "'" + file + "' is not a regular file";
    return std::nullopt;
  }
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *error = Errno("cannot read '" + file + "'");
    return std::nullopt;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "'" + file + "' is not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  std::uint8_t buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = Errno("cannot read '" + file + "'");
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
      *error = "'" + file + "' is larger than " + std::to_string(max_bytes) + " bytes";
      ::close(fd);
      return std::nullopt;
    }
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

bool Files::Append(std::string_view path, std::string_view text, std::string* error) {
  std::string file = Path(path);
  if (file.empty()) {
    *error = "file name '" + std::string(path) + "' leaves the data folder";
    return false;
  }
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW |
                                    O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) {
    *error = errno == ELOOP ? "'" + file + "' is a link, not written through"
                            : Errno("cannot append to '" + file + "'");
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) *error = "'" + file + "' is not a regular file";
  if (ok && ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    ok = false;
    *error = Errno("cannot append to '" + file + "'");
  }
  ::close(fd);
  return ok;
}

bool Files::Exists(std::string_view path) {
  std::string file = Path(path);
  struct stat st {};
  // stat follows links, so a link to a missing file counts as absent, while a folder counts as
  // existing.
  return !file.empty() && ::stat(file.c_str(), &st) == 0;
}

void Files::RemoveStaleTemporaries(const std::string& folder) {
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  // With an error code passed in, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // The match also covers the link names that prefs.cpp makes for its backup. Symbolic links and
    // folders are left alone.
    if (name.find(".tmp-") == std::string::npos ||
        entry.symlink_status(ec).type() != fs::file_type::regular)
      continue;
    auto written = entry.last_write_time(ec);
    // A file time in the future gives a negative age, so such a file is kept.
    if (!ec && now - written > std::chrono::minutes(1)) ::unlink(entry.path().c_str());
  }
}

void Files::SetSyncDelayForTests(double seconds) {
  sync_delay_us = static_cast<long long>(seconds * 1e6);
}

bool Files::Delete(std::string_view path) {
  std::string file = Path(path);
  if (file.empty()) return false;
  return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

}  // namespace ps

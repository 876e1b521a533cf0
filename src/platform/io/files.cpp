/*
 * Resolves names against the data folder and reads, replaces and deletes files there. Each
 * operation that takes a name goes through Path first and fails when it returns an empty string.
 * Writing fills a temporary file, syncs it and renames it over the target, in that order, and a
 * failure on the way removes the temporary file. RemoveStaleTemporaries takes a folder as given
 * and clears what an interrupted write could not.
 */
#include "platform/io/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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

}  // namespace

std::string XdgBaseDir(const char* variable, const char* home_fallback) {
  if (const char* v = std::getenv(variable); v && *v == '/') return v;
  return HomeDir() + "/" + home_fallback;
}

std::string Files::DataDir() {
  std::string dir = Settings::Get("data_dir");
  if (dir.empty()) dir = XdgBaseDir("XDG_DATA_HOME", ".local/share") + "/pawstrike";
  std::error_code ec;
  // The mode is set only on a folder made here; an existing one keeps its own, and so do parents
  // created along the way.
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec)
      LogError("data folder '" + dir + "' cannot be made: " + ec.message());
    else
      ::chmod(dir.c_str(), 0700);
  }
  return dir;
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

// The error pointer must not be null; it is written only on failure.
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
  // mkostemp replaces the X characters in place, so temp holds the real name from here on.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Errno("cannot write a temporary file next to '" + target + "'");
    return false;
  }
  // fchmod sets the exact mode whatever the umask is. The sync must come before the rename, or a
  // crash could leave the target name on incomplete data.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  if (!ok) *error = Errno("cannot write '" + temp + "'");
  // close can still report a failed write. Testing ok here keeps the message of an earlier error.
  if (::close(fd) != 0 && ok) {
    ok = false;
    *error = Errno("cannot write '" + temp + "'");
  }
  // The temporary file is in the target's own folder, so the rename stays within one file system
  // and replaces the target in a single step.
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
  // Failing to open or sync the folder does not change the result, as the new contents already
  // stand under the target name.
  if (dir >= 0) {
    ::fsync(dir);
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
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = Errno("cannot read '" + file + "'");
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
    // Checked before appending, so a file of exactly max_bytes passes and one that grows while
    // being read is still stopped.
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

bool Files::Delete(std::string_view path) {
  std::string file = Path(path);
  if (file.empty()) return false;
  return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

}  // namespace ps

#pragma once
// io/: what the game keeps on disk and how it is configured: files of the data folder
// (this file), settings with their command-line, environment and file overrides (settings.h)
// and the preferences store that holds the save (prefs.h). May use base/ and scene/.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ps {

// $VARIABLE when it holds an absolute path, else $HOME/<home_fallback>.
std::string XdgBaseDir(const char* variable, const char* home_fallback);

// Files of the app's data folder. A relative path names a file in the data folder (it may
// not climb out with ".."); an absolute path is used as it stands.
class Files {
 public:
  // The folder OpenDataDir settled on for the run. Before that (tests): the setting
  // "data_dir" (--data-dir), else $XDG_DATA_HOME/pawstrike, made absolute from the current
  // folder and made (mode 0700) when missing.
  static std::string DataDir();
  // Settles the data folder for the rest of the run, once, at start: the folder DataDir
  // names now, absolute (a relative one from the folder the program was started in), made
  // when missing, writable, and held exclusively by this process until it ends, so that a
  // second instance cannot overwrite its save. False with a message naming the folder when
  // it cannot be made, is not writable or is in use by another process.
  static bool OpenDataDir(std::string* error);
  // The full path of a file; empty (and logged) for a relative path that climbs out.
  static std::string Path(std::string_view path);

  // Writes through a temporary file in the same folder: write, fsync, rename, so a reader
  // (or a crash) sees the old contents or the new, never a part. The temporary file is
  // created exclusively under a unique name, so several writers never share one.
  static bool WriteAtomic(std::string_view path, std::span<const std::uint8_t> bytes,
                          std::string* error, unsigned mode = 0600);
  static bool WriteAtomic(std::string_view path, std::string_view text, std::string* error,
                          unsigned mode = 0600);
  // The whole file; nullopt and an error when it is missing, unreadable, over max_bytes or
  // not a regular file (a FIFO or a device is never opened, so it cannot hang the read).
  static std::optional<std::vector<std::uint8_t>> Read(std::string_view path, std::string* error,
                                                       std::size_t max_bytes = 64u << 20);
  // Appends `text` in one write, so that lines of several writers never interleave. The
  // file is made (mode 0600) when missing; a link or anything but a regular file in its
  // place is never written through.
  static bool Append(std::string_view path, std::string_view text, std::string* error);
  static bool Exists(std::string_view path);
  // Removes what writes cut short (a crash, a kill) left in `folder`: temporary files of
  // WriteAtomic older than a minute. Younger ones may belong to a writer still at work.
  static void RemoveStaleTemporaries(const std::string& folder);
  // True when the file is gone afterwards (also when it never existed).
  static bool Delete(std::string_view path);

  // Tests and benchmarks: every fsync of WriteAtomic takes at least this long, as on a slow
  // disk. Any thread may set it.
  static void SetSyncDelayForTests(double seconds);
};

}  // namespace ps

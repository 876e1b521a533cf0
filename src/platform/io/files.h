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
  // The setting "data_dir" (--data-dir), else $XDG_DATA_HOME/pawstrike. Made (mode 0700)
  // when missing.
  static std::string DataDir();
  // The full path of a file; empty (and logged) for a relative path that climbs out.
  static std::string Path(std::string_view path);

  // Writes through a temporary file in the same folder: write, fsync, rename, so a reader
  // (or a crash) sees the old contents or the new, never a part. The temporary file is
  // created exclusively under a unique name, so several writers never share one.
  static bool WriteAtomic(std::string_view path, std::span<const std::uint8_t> bytes,
                          std::string* error, unsigned mode = 0600);
  static bool WriteAtomic(std::string_view path, std::string_view text, std::string* error,
                          unsigned mode = 0600);
  // The whole file; nullopt and an error when it is missing, unreadable or over max_bytes.
  static std::optional<std::vector<std::uint8_t>> Read(std::string_view path, std::string* error,
                                                       std::size_t max_bytes = 64u << 20);
  static bool Exists(std::string_view path);
  // Removes what writes cut short (a crash, a kill) left in `folder`: temporary files of
  // WriteAtomic older than a minute. Younger ones may belong to a writer still at work.
  static void RemoveStaleTemporaries(const std::string& folder);
  // True when the file is gone afterwards (also when it never existed).
  static bool Delete(std::string_view path);
};

}  // namespace ps

#pragma once
// Picture tests keep a copy of what they drew in $PAWSTRIKE_SHOTS when it is set, so that a
// person can look at the screens.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ps::test {

inline void KeepShot(const std::string& file, const std::string& name) {
  const char* dir = std::getenv("PAWSTRIKE_SHOTS");
  if (!dir || !*dir) return;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::filesystem::copy_file(file, std::filesystem::path(dir) / name,
                             std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace ps::test

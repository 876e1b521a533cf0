#pragma once
#include <string>
#include <string_view>

namespace ps {

// The key-value preferences store that holds the whole save state: ints and strings.
// Values set during a frame reach the disk at the end of that frame in one atomic write.
class Prefs {
 public:
  static int GetInt(std::string_view key, int default_value = 0);
  static void SetInt(std::string_view key, int value);
  static std::string GetString(std::string_view key, std::string_view default_value = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes now if anything changed (the frame loop calls it at the end of every frame).
  static void Flush();

  // A group of writes that reaches the disk all together or not at all.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
};

}  // namespace ps

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/world.h"

namespace ps {

// The key-value preferences store that holds the whole save state: ints and strings.
// A change is in the store at once; the frame hands the store's latest whole state to a
// writer thread at its end (Save), and the writer puts it on disk in one atomic write, so
// the frame never waits for the disk. A batch reaches the disk whole or not at all. The
// writer takes only the latest state, so the disk is never more than two writes behind: a
// kill loses at most the last quarter second of changes (on a disk of 30 ms an fsync),
// never part of a state. The disk is waited for (Flush) before a scene change, at the end
// of the frame in which the app went to the background, and before the program ends.
// A key holds one type: reading an int key as a string (or the reverse) gives the default.
// The file is "prefs.json" in the data folder (mode 0600) with "prefs.json.bak", the copy
// before the last write. A file that does not load (not a regular file, damaged, a
// "format" other than the whole number 1) is renamed "prefs.json.corrupt-<time>" and the
// backup is loaded instead (or nothing, when it fails too). A single value that is
// neither an int nor a string costs only its key: it reads as absent through the getters
// (ReadInt and ReadString say why) and stays in the file as it was; a number beyond the
// range of a double stays as the largest one, and a value nested deeper than any save
// needs is dropped.
// A write that fails leaves the backup in place and is tried again after 1 s, then after
// twice as long each time up to a minute, not every frame.
class Prefs {
 public:
  static int GetInt(std::string_view key, int default_value = 0);
  static void SetInt(std::string_view key, int value);
  // The value of a key that should hold an int (or a string): nullopt when the key is absent
  // (`why` empty) or holds something else (`why` says what, never the value itself).
  static std::optional<int> ReadInt(std::string_view key, std::string* why);
  static std::optional<std::string> ReadString(std::string_view key, std::string* why);
  static std::string GetString(std::string_view key, std::string_view default_value = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Hands what changed to the writer thread and returns at once (the frame loop calls it at
  // the end of every frame). Does nothing while a Batch is open.
  static void Save();
  // Saves what changed and waits until the writer has put it on disk (or failed).
  static void Flush();

  // A group of writes that reaches the disk all together or not at all: nothing is written
  // while one is open, and everything pending is saved when the last one closes.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // Waits for the writer, drops what is in memory and loads the store of `folder` (empty:
  // the data folder). The first use opens the data folder's store by itself.
  static void Open(const std::string& folder = "");
  static std::string FilePath();
  // File writes since the start (or the last reset), and writes that failed; both wait for
  // the writes under way.
  static std::uint64_t WriteCount();
  static std::uint64_t FailedWriteCount();
  // Forgets what is in memory and not yet saved, as a killed process would (what the writer
  // was given it still writes, and Close waits for that); the next use opens the store
  // again. ResetStatics calls it, so a new test harness is a restart.
  static void Close();
};

// Saves what changed during the frame, at its very end; waits for the disk at a scene
// change and at the end of the frame in which the app went to the background.
class PrefsSystem : public System {
 public:
  explicit PrefsSystem(World&) {}
  void EndFrame(World&) override;
  void SceneUnloaded(World&) override { Prefs::Flush(); }
  void AppPause(World&, bool paused) override { flush_ = flush_ || paused; }

 private:
  bool flush_ = false;
};

}  // namespace ps

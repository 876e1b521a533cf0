// The clip files that the manifest names exist and carry a sound the audio backend can open.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace ps {
namespace {

namespace fs = std::filesystem;

// Checks the sound manifest against the files on disk by reading WAV headers directly, without an
// audio device. CheckWav walks the RIFF chunks and returns an empty string or the first fault it
// meets. One test applies it to each manifest entry, and the other feeds it damaged copies of a
// good file to show that it rejects them.
const fs::path kAssets = PS_ASSETS_DIR;

// Reads little-endian by starting at the highest byte: 22 56 in hex becomes 0x5622, or 22050. The
// caller must make sure the bytes exist, and at most four fit. The unsigned cast stops bytes above
// 127 from sign-extending.
std::uint32_t Le(const std::string& b, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Empty when the file is a 16-bit mono PCM WAV with samples; otherwise what is wrong.
std::string CheckWav(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "missing";
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    return "not a RIFF WAVE file";
  }
  // The RIFF size leaves out its own first 8 bytes, so a 1044-byte file must store 1036.
  if (Le(b, 4, 4) + 8 != b.size()) return "RIFF size does not match the file";
  bool format_ok = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const std::uint32_t size = Le(b, at + 4, 4);
    if (at + 8 + size > b.size()) return "chunk '" + id + "' runs past the end";
    if (id == "fmt ") {
      // The last field read below ends 16 bytes into the chunk.
      if (size < 16) return "short fmt chunk";
      format_ok = Le(b, at + 8, 2) == 1 && Le(b, at + 10, 2) == 1 && Le(b, at + 12, 4) == 22050 &&
                  Le(b, at + 22, 2) == 16;
      if (!format_ok) return "not 16-bit mono PCM at 22050 Hz";
    } else if (id == "data") {
      if (!format_ok) return "data before fmt";
      if (size == 0 || size % 2 != 0) return "empty or odd data chunk";
      return "";
    }
    // Chunks are padded to even length: a size of 25 advances 8 + 25 + 1 = 34 bytes.
    at += 8 + size + (size & 1);
  }
  return "no data chunk";
}

TEST(SoundClipTest, EveryManifestFileIsAWavWithSamples) {
  std::ifstream in(kAssets / "Sounds/clips.json");
  ASSERT_TRUE(in) << "no Sounds/clips.json";
  // With exceptions off, bad JSON yields a discarded value.
  const auto manifest = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(manifest.is_discarded());
  std::set<std::string> players, clips, files;
  int music = 0, effects = 0;
  for (const auto& e : manifest.at("clips")) {
    const std::string player = e.at("player"), clip = e.at("clip"), file = e.at("file");
    EXPECT_TRUE(players.insert(player).second) << "player twice: " << player;
    EXPECT_TRUE(clips.insert(clip).second) << "clip twice: " << clip;
    EXPECT_TRUE(files.insert(file).second) << "file twice: " << file;
    (e.at("kind") == "music" ? music : effects)++;
    EXPECT_EQ(CheckWav(kAssets / file), "") << file;
  }
  EXPECT_EQ(music, 7);
  EXPECT_EQ(effects, 56);
}

TEST(SoundClipTest, HeaderCheckRejectsBrokenFiles) {
  const fs::path dir = fs::temp_directory_path() / "ps_sound_clips_test";
  fs::create_directories(dir);
  std::ifstream in(kAssets / "Sounds/se_click.wav", std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 44u);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() - 10)},
      {"header only", good.substr(0, 12)},
      {"not riff", "RIFX" + good.substr(4)},
  };
  for (const auto& c : cases) {
    const fs::path p = dir / "clip.wav";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // CheckWav reads them.
    std::ofstream(p, std::ios::binary) << c.bytes;
    EXPECT_NE(CheckWav(p), "") << c.name;
  }
  // The undamaged source must pass, or the rejections above would prove nothing.
  EXPECT_EQ(CheckWav(kAssets / "Sounds/se_click.wav"), "");
  EXPECT_EQ(CheckWav(dir / "absent.wav"), "missing");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ps

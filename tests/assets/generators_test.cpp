// The committed assets are what the generators under tools/ make: each generator runs into a
// fresh folder and every file it writes must be the one under assets/. A difference means the
// asset was edited by hand, or the generator was changed and not run.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/render/texture.h"
#include "support/picture.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = PS_ASSETS_DIR;

struct Generator {
  const char* name;  // the case's name
  const char* tool;  // what a failure says to edit
  // The folder of assets/ that the generator's output folder stands for.
  const char* under;
  // The command that writes into `out`.
  std::function<std::string(const std::string& out)> command;
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string Python(const char* script, const char* option, const std::string& out) {
  return Quote(PS_PYTHON) + " " + Quote(std::string(PS_TOOLS_DIR) + "/" + script) + " " + option +
         " " + Quote(out);
}

const Generator kGenerators[] = {
    {"make_sounds", "tools/make_sounds.py", "Sounds",
     [](const std::string& out) { return Python("make_sounds.py", "--out", out); }},
    {"make_models", "tools/make_models.py", "",
     [](const std::string& out) { return Python("make_models.py", "--assets", out); }},
    {"make_rooms", "tools/make_rooms.py", "",
     [](const std::string& out) { return Python("make_rooms.py", "--assets", out); }},
    {"make_shop", "tools/make_shop.py", "",
     [](const std::string& out) { return Python("make_shop.py", "--assets", out); }},
    // It reads the cat's materials, which make_models' case checks, from assets/.
    {"make_pictures", "tools/make_pictures.cpp (the make_pictures target)", "Textures",
     [](const std::string& out) {
       return Quote(PS_MAKE_PICTURES) + " " + Quote(out) + " " + Quote(kAssets.string());
     }},
    {"make_cubemaps", "tools/make_cubemaps.cpp (the make_cubemaps target)", "Textures/Cubemaps",
     [](const std::string& out) { return Quote(PS_MAKE_CUBEMAPS) + " " + Quote(out); }},
};

void PrintTo(const Generator& g, std::ostream* os) { *os << g.tool; }

// Folders of assets/ that hold generated files only, so that a file there which no generator
// makes is left over or made by hand. Elsewhere (scenes, most templates) assets are written by
// hand.
const char* const kGeneratedFolders[] = {
    "Sounds",       "Models",        "Animations",    "Materials",        "Textures",
    "Prefabs/Room", "Prefabs/Glove", "Prefabs/Boots", "Prefabs/Necklace", "Prefabs/Cat",
};

// Runs the generator into `out`; false, with a failure, when it does not succeed.
bool Generate(const Generator& g, const fs::path& out) {
  const std::string command = g.command(out.string());
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << g.tool << " failed: " << command;
  return status == 0;
}

// The files below a folder, as paths relative to it with '/' between the parts.
std::vector<std::string> FilesBelow(const fs::path& dir) {
  std::vector<std::string> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path().lexically_relative(dir).generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Short(const std::string& s) { return s.size() <= 80 ? s : s.substr(0, 77) + "..."; }

// Empty when the committed file is what was made; otherwise how it differs. Pictures compare
// by their pixels (an encoder may pack the same pixels otherwise), data files by their data and
// then by their bytes, everything else by its bytes.
std::string Difference(const fs::path& committed, const fs::path& made) {
  const std::string ext = made.extension().string();
  if (ext == ".png") {
    const test::Picture a = test::ReadPng(committed.string()), b = test::ReadPng(made.string());
    if (a.rgba.empty()) return "it does not read as a PNG";
    if (a.width != b.width || a.height != b.height)
      return "it is " + std::to_string(a.width) + " x " + std::to_string(a.height) + ", made " +
             std::to_string(b.width) + " x " + std::to_string(b.height);
    if (a.rgba == b.rgba) return "";
    const auto first = std::mismatch(a.rgba.begin(), a.rgba.end(), b.rgba.begin()).first;
    const int at = static_cast<int>(first - a.rgba.begin()) / 4, x = at % a.width, y = at / a.width;
    auto rgba = [](glm::ivec4 c) {
      return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
             ", " + std::to_string(c.a) + ")";
    };
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + rgba(a.At(x, y)) +
           ", made " + rgba(b.At(x, y));
  }
  const std::string a = Contents(committed), b = Contents(made);
  if (a == b) return "";
  if (ext == ".json" || ext == ".mat" || ext == ".anim") {
    const json ja = json::parse(a, nullptr, false), jb = json::parse(b, nullptr, false);
    if (ja.is_discarded()) return "it does not parse as JSON";
    if (ja == jb) return "only in its layout";
    const json first = json::diff(ja, jb).front();
    const json::json_pointer path(first["path"].get<std::string>());
    const std::string was = ja.contains(path) ? Short(ja[path].dump()) : "nothing";
    const std::string now = jb.contains(path) ? Short(jb[path].dump()) : "nothing";
    return "at " + (path.empty() ? std::string("the top") : path.to_string()) + " it holds " + was +
           ", made " + now;
  }
  return "its bytes differ (" + std::to_string(a.size()) + " bytes, made " +
         std::to_string(b.size()) + ")";
}

// What the comparison lets pass and what it reports, on small files of each kind.
struct Pair {
  const char* name;
  const char* file;  // its ending picks the comparison
  std::string committed, made;
  const char* reported;  // a part of the report; empty when the two count as the same
};
void PrintTo(const Pair& p, std::ostream* os) { *os << p.name; }

std::string BigEndian(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The same pixels in other bytes: a text chunk after the header.
std::string WithComment(std::string png) {
  const std::string chunk = std::string("tEXtComment") + '\0' + "packed anew";
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
  png.insert(8 + 25,
             BigEndian(static_cast<std::uint32_t>(chunk.size() - 4)) + chunk + BigEndian(crc));
  return png;
}

Texture OnePixelOff() {
  Texture t = test::Gradient(8, 8);
  t.rgba[3 * 4] ^= 0x40;  // the red of pixel (3, 0)
  return t;
}

class GeneratorDifferenceTest : public ::testing::TestWithParam<Pair> {};

TEST_P(GeneratorDifferenceTest, ReportsWhatDiffers) {
  const Pair& p = GetParam();
  test::TempDir dir;
  dir.Write(std::string("committed/") + p.file, p.committed);
  dir.Write(std::string("made/") + p.file, p.made);
  const std::string how =
      Difference(dir.path() / "committed" / p.file, dir.path() / "made" / p.file);
  if (*p.reported == '\0')
    EXPECT_EQ(how, "");
  else
    EXPECT_NE(how.find(p.reported), std::string::npos) << how;
}

const std::string kGradient = test::PngFile(test::Gradient(8, 8));
const Pair kPairs[] = {
    {"PictureInOtherBytes", "a.png", WithComment(kGradient), kGradient, ""},
    {"PictureOnePixelOff", "a.png", kGradient, test::PngFile(OnePixelOff()), "pixel (3, 0) is"},
    {"PictureOfAnotherSize", "a.png", kGradient, test::PngFile(test::Gradient(8, 4)),
     "it is 8 x 8, made 8 x 4"},
    {"DataInAnotherLayout", "a.json", "{\"a\": [1, 2]}\n", "{\n  \"a\": [1, 2]\n}\n",
     "only in its layout"},
    {"DataWithAValueChanged", "a.mat", R"({"a": [1, 2], "b": "x"})", R"({"a": [1, 3], "b": "x"})",
     "at /a/1 it holds 2, made 3"},
    {"DataWithAKeyAdded", "a.anim", R"({"a": 1})", R"({"a": 1, "b": true})",
     "at /b it holds nothing, made true"},
    {"DataThatDoesNotParse", "a.json", "{\"a\": ", "{\"a\": 1}", "does not parse"},
    {"SoundInOtherBytes", "a.wav", "RIFF1", "RIFF12", "its bytes differ (5 bytes, made 6)"},
};
INSTANTIATE_TEST_SUITE_P(Files, GeneratorDifferenceTest, ::testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

class GeneratorTest : public ::testing::TestWithParam<Generator> {};

TEST_P(GeneratorTest, CommittedAssetsAreWhatItMakes) {
  const Generator& g = GetParam();
  test::TempDir dir;
  const fs::path out = dir.path() / "out";
  ASSERT_TRUE(Generate(g, out));
  const std::vector<std::string> made = FilesBelow(out);
  ASSERT_FALSE(made.empty()) << g.tool << " wrote nothing into " << out;
  for (const std::string& file : made) {
    const std::string rel = (fs::path(g.under) / file).generic_string();
    const fs::path committed = kAssets / rel;
    if (!fs::exists(committed)) {
      ADD_FAILURE() << "assets/" << rel << " is missing: " << g.tool
                    << " makes it; run the generator and commit what it writes";
      continue;
    }
    const std::string how = Difference(committed, out / file);
    if (!how.empty())
      ADD_FAILURE() << "assets/" << rel << " differs from what " << g.tool
                    << " makes: edit the generator and run it, never the asset (" << how << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, GeneratorTest, ::testing::ValuesIn(kGenerators),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeneratedFoldersTest, HoldOnlyWhatTheGeneratorsMake) {
  test::TempDir dir;
  std::vector<std::future<bool>> runs;
  for (const Generator& g : kGenerators)
    runs.push_back(
        std::async(std::launch::async, [&g, &dir] { return Generate(g, dir.path() / g.name); }));
  std::set<std::string> made;
  for (size_t i = 0; i < runs.size(); ++i) {
    const Generator& g = kGenerators[i];
    ASSERT_TRUE(runs[i].get());
    for (const std::string& file : FilesBelow(dir.path() / g.name))
      made.insert((fs::path(g.under) / file).generic_string());
  }
  for (const char* folder : kGeneratedFolders)
    for (const std::string& file : FilesBelow(kAssets / folder)) {
      const std::string rel = std::string(folder) + "/" + file;
      if (!made.count(rel))
        ADD_FAILURE() << "assets/" << rel << " is made by no generator, and everything in assets/"
                      << folder
                      << "/ is generated: make it with a generator under tools/, or remove it";
    }
}

}  // namespace
}  // namespace ps

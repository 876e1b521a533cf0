// The real program at its start: the data folder it settles on and holds, and the starts it
// refuses (exit status 2) before anything is played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/io/prefs.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;

// Long enough to reach the title, whose first visit writes the first-run defaults.
const std::string kRun = "--headless --frames 400 ";

// Any folder given as a relative path is the same folder for every file under it: a save
// written in one run is the one the next run starts from.
TEST(ProgramTest, ARelativeDataFolderKeepsTheSaveFromOneRunToTheNext) {
  struct Way {
    const char* what;
    std::string env, args;
  };
  const Way ways[] = {
      {"--data-dir", "", "--data-dir saves"},
      {"--set", "", "--set data_dir=saves"},
      {"the environment", "PAWSTRIKE_DATA_DIR=saves", ""},
      {"the settings file", "env -u PAWSTRIKE_DATA_DIR", "--settings data.conf"},
      {"a path through ..", "", "--data-dir ./deeper/../saves/"},
  };
  test::TempDir dir;
  for (size_t i = 0; i < std::size(ways); ++i) {
    const Way& way = ways[i];
    SCOPED_TRACE(way.what);
    const fs::path cwd = dir.path() / std::to_string(i);
    fs::create_directories(cwd / "deeper");
    std::ofstream(cwd / "data.conf") << "data_dir = saves\n";
    const std::string saves = (cwd / "saves").string();

    std::string out;
    ASSERT_EQ(test::RunProgramIn(cwd.string(), kRun + way.args, &out, way.env), 0) << out;
    ASSERT_TRUE(fs::is_regular_file(cwd / "saves/prefs.json")) << out;
    EXPECT_FALSE(fs::exists(cwd / "saves/saves"));
    // Marks of our own: a key the game never writes, and a day long past that the next
    // start replaces with today.
    Prefs::Open(saves);
    EXPECT_EQ(Prefs::GetString("ShopCatStatus000"), "Buy") << "the first-run defaults";
    Prefs::SetInt("CoinCount", 4321);
    Prefs::SetString("DailyDate", "20000101");
    Prefs::Flush();
    Prefs::Close();

    out.clear();
    ASSERT_EQ(test::RunProgramIn(cwd.string(), kRun + way.args, &out, way.env), 0) << out;
    Prefs::Open(saves);
    EXPECT_EQ(Prefs::GetInt("CoinCount"), 4321) << "the second run started from the save";
    EXPECT_NE(Prefs::GetString("DailyDate"), "20000101") << "and wrote to it";
    Prefs::Close();
    EXPECT_FALSE(fs::exists(cwd / "saves/saves"));
  }
}

// A folder the save cannot be written to stops the start with its name, before anything is
// played that would be lost.
TEST(ProgramTest, AFolderThatCannotHoldTheSaveStopsTheStart) {
  test::TempDir dir;
  dir.Write("file", "not a folder");
  struct Case {
    const char* what;
    std::string folder, message;
  };
  const Case cases[] = {
      {"below a file", dir.File("file") + "/saves",
       "the data folder '" + dir.File("file") + "/saves' cannot be made"},
      {"a file", dir.File("file"), "the data folder '" + dir.File("file") + "' cannot be made"},
      {"a folder nobody may write", "/proc", "the data folder '/proc' is not writable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    EXPECT_EQ(RunProgram(kRun + "--data-dir '" + c.folder + "'", &out), 2) << out;
    EXPECT_NE(out.find("pawstrike: " + c.message), std::string::npos) << out;
  }
}

// A second program on the same folder stops at its start; the first plays on and keeps its
// save. Programs on other folders are not held up.
TEST(ProgramTest, ASecondProgramOnTheSameDataFolderStopsAtItsStart) {
  test::TempDir dir;
  const std::string folder = dir.File("saves");
  const pid_t first = test::StartProgram({"--headless", "--data-dir", folder}, dir.File("first.log"));
  ASSERT_GT(first, 0);
  // Until it has written its first-run defaults.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!fs::exists(folder + "/prefs.json") && test::ProgramRuns(first) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(folder + "/prefs.json"));

  std::string out;
  EXPECT_EQ(RunProgram(kRun + "--data-dir '" + folder + "'", &out), 2) << out;
  EXPECT_NE(out.find("pawstrike: the data folder '" + folder +
                     "' is in use by another pawstrike (one program at a time may use a data "
                     "folder)"),
            std::string::npos)
      << out;
  EXPECT_TRUE(test::ProgramRuns(first));
  out.clear();
  EXPECT_EQ(RunProgram(kRun + "--data-dir '" + dir.File("other") + "'", &out), 0) << out;
  EXPECT_TRUE(test::ProgramRuns(first)) << "the first program plays on";

  test::StopProgram(first);
  Prefs::Open(folder);
  EXPECT_EQ(Prefs::GetString("ShopCatStatus000"), "Buy");
  EXPECT_EQ(Prefs::GetString("StageStatus007"), "New");
  Prefs::Close();
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
  // Once it has ended, however it ended, the folder is free again.
  out.clear();
  EXPECT_EQ(RunProgram(kRun + "--data-dir '" + folder + "'", &out), 0) << out;
}

// A scene that is not one of the assets is a bad start like any other, from the command line
// or from a replay.
TEST(ProgramTest, AnUnknownSceneStopsTheStart) {
  test::TempDir dir;
  dir.Write("elsewhere.replay",
            "pawstrike-replay 1\nseed 1\nclock 2026-01-02 03:04:05\nscene Elsewhere\nstep 0.1\n");
  dir.Write("path.replay", "pawstrike-replay 1\nseed 1\nclock 2026-01-02 03:04:05\n"
                           "scene ../../tests/fixtures/any\nstep 0.1\n");
  struct Case {
    const char* what;
    std::string args, message;
  };
  const std::string scenes = "(the scenes: Game, Playground, Shop, Title, Velquin)";
  const Case cases[] = {
      {"--scene", "--scene Elsewhere", "no scene 'Elsewhere' in the assets " + scenes},
      {"--scene with a path", "--scene ../Scenes/Title",
       "no scene '../Scenes/Title' in the assets"},
      {"a replay's scene", "--replay " + dir.File("elsewhere.replay"),
       "no scene 'Elsewhere' in the assets " + scenes},
      {"a replay's scene with a path", "--replay " + dir.File("path.replay"),
       "path.replay line 4: \"scene\" takes the name of a scene, not \"../../tests/fixtures/any\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    EXPECT_EQ(RunProgram("--headless --frames 10 " + c.args, &out), 2) << out;
    EXPECT_NE(out.find("pawstrike: "), std::string::npos) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace ps

#include "platform/io/prefs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/io/files.h"
#include "platform/scene/assets.h"
#include "support/harness.h"
#include "support/killed_child.h"

namespace ps {
namespace {
namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = Files::DataDir() + "/prefs-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    Prefs::Open(folder);
  }

  std::string Main() const { return folder + "/prefs.json"; }
  std::vector<fs::path> SetAside() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos)
        out.push_back(e.path());
    return out;
  }
  static std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void Overwrite(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::string folder;
};

TEST_F(PrefsTest, ValuesAndTypesSurviveARestart) {
  {
    test::Harness h;  // the real frame loop flushes
    Prefs::Open(folder);
    Prefs::SetInt("LevelNo", 7);
    Prefs::SetInt("Negative", -2147483647 - 1);
    Prefs::SetString("Name", "Tama \"the cat\"\n\xe3\x81\x9f");
    Prefs::SetString("Empty", "");
    Prefs::SetInt("Gone", 1);
    Prefs::SetString("Replaced", "text");
    Prefs::SetInt("Replaced", 3);  // a key holds its last type
    Prefs::DeleteKey("Gone");
    h.Step();
  }
  Prefs::Open(folder);  // a new process would see this
  EXPECT_EQ(Prefs::GetInt("LevelNo"), 7);
  EXPECT_EQ(Prefs::GetInt("Negative"), -2147483647 - 1);
  EXPECT_EQ(Prefs::GetString("Name"), "Tama \"the cat\"\n\xe3\x81\x9f");
  EXPECT_TRUE(Prefs::HasKey("Empty"));
  EXPECT_EQ(Prefs::GetString("Empty", "x"), "");
  EXPECT_FALSE(Prefs::HasKey("Gone"));
  EXPECT_EQ(Prefs::GetInt("Replaced"), 3);
  // The wrong type reads as the default.
  EXPECT_EQ(Prefs::GetString("Replaced", "def"), "def");
  EXPECT_EQ(Prefs::GetInt("Name", -5), -5);
  EXPECT_EQ(Prefs::GetInt("Missing", 9), 9);

  struct stat st {};
  ASSERT_EQ(::stat(Main().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  Prefs::DeleteAll();
  Prefs::Flush();
  Prefs::Open(folder);
  EXPECT_FALSE(Prefs::HasKey("LevelNo"));
}

TEST_F(PrefsTest, AFrameWritesOnceAndOnlyWhenSomethingChanged) {
  test::Harness h;
  Prefs::Open(folder);
  auto before = Prefs::WriteCount();
  for (int i = 0; i < 50; ++i) Prefs::SetInt("k" + std::to_string(i), i);
  h.Step();
  EXPECT_EQ(Prefs::WriteCount(), before + 1);
  Prefs::SetInt("k3", 3);  // the same value
  h.Step(3);
  EXPECT_EQ(Prefs::WriteCount(), before + 1);
}

TEST_F(PrefsTest, AValueSetInAFrameSurvivesSigkillRightAfterIt) {
  test::RunKilledChild([&](int) {
    test::Harness h;
    Prefs::Open(folder);
    Prefs::SetInt("Coin", 12345);
    Prefs::SetString("Date", "20260101");
    h.Step();
  });
  Prefs::Open(folder);
  EXPECT_EQ(Prefs::GetInt("Coin"), 12345);
  EXPECT_EQ(Prefs::GetString("Date"), "20260101");
}

TEST_F(PrefsTest, ABatchCutBySigkillLeavesNoneOfItsKeys) {
  Prefs::SetInt("Before", 1);
  Prefs::Flush();
  test::RunKilledChild([&](int) {
    test::Harness h;
    Prefs::Open(folder);
    Prefs::Batch batch;
    Prefs::SetInt("Before", 2);
    for (int i = 0; i < 20; ++i) Prefs::SetInt("first" + std::to_string(i), i);
    h.Step(2);         // frames inside the batch write nothing
    ::raise(SIGKILL);  // before the batch closes
  });
  Prefs::Open(folder);
  EXPECT_EQ(Prefs::GetInt("Before"), 1);
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(Prefs::HasKey("first" + std::to_string(i)));
}

TEST_F(PrefsTest, BatchesKilledAtAnyMomentLeaveAllOrNoneOfTheirKeys) {
  constexpr int kKeys = 60;
  for (int delay_us : {0, 1000, 4000, 10000, 25000}) {
    test::RunKilledChild(
        [&](int ready_fd) {
          Prefs::Open(folder);
          for (int round = 1;; ++round) {
            {
              Prefs::Batch batch;
              for (int i = 0; i < kKeys; ++i)
                Prefs::SetString("key" + std::to_string(i),
                                 std::string(200, 'a') + std::to_string(round));
              Prefs::SetInt("round", round);
            }
            // From the first round on disk on, the kill finds the writer thread at work.
            if (round == 1) {
              Prefs::Flush();
              (void)!::write(ready_fd, "x", 1);
            }
          }
        },
        delay_us);
    Prefs::Open(folder);
    ASSERT_TRUE(Prefs::HasKey("round"));
    std::string expected = std::string(200, 'a') + std::to_string(Prefs::GetInt("round"));
    for (int i = 0; i < kKeys; ++i)
      ASSERT_EQ(Prefs::GetString("key" + std::to_string(i)), expected) << "delay " << delay_us;
    EXPECT_TRUE(SetAside().empty());
  }
}

TEST_F(PrefsTest, ADamagedFileIsSetAsideAndTheLastGoodCopyLoads) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  Prefs::SetInt("Coin", 100);
  Prefs::Flush();
  std::string good = Contents(Main());
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"empty", ""},
      {"garbage", "\x01\x02not json at all"},
      {"values not an object", R"({"format":1,"values":[1]})"},
      {"no format", R"({"values":{"Coin":5}})"},
  };
  std::vector<std::string> kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs::SetInt("Coin", 200);  // the backup now holds 100, the main file 200
    Prefs::Flush();
    Prefs::SetInt("Coin", 100);
    Prefs::Flush();
    Overwrite(Main(), c.bytes);
    {
      test::Harness h;  // the game starts
      Prefs::Open(folder);
      EXPECT_EQ(Prefs::GetInt("Coin"), 200);
      h.Step();  // and the good copy becomes the main file again
    }
    kept.push_back(c.bytes);
    // Every damaged file is still there, under a name of its own.
    std::vector<std::string> found;
    for (auto& p : SetAside()) found.push_back(Contents(p));
    std::sort(found.begin(), found.end());
    auto expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    Prefs::Open(folder);
    EXPECT_EQ(Prefs::GetInt("Coin"), 200);
  }
}

// One value that is neither an int nor a string costs only its own key: the rest of the file
// loads, nothing is set aside, and the odd value stays in the file untouched.
TEST_F(PrefsTest, AValueOfTheWrongKindCostsOnlyItsKey) {
  struct Case {
    const char* json;
    const char* why;  // what ReadInt says
  };
  const Case cases[] = {
      {"1.5", "holds a fraction, not a whole number"},
      {"1099511627776", "holds a number outside the int range"},
      {"-2147483649", "holds a number outside the int range"},
      {"true", "holds true or false, neither a number nor a text"},
      {"null", "holds null, neither a number nor a text"},
      {"[1]", "holds a list, neither a number nor a text"},
      {"{\"a\":1}", "holds an object, neither a number nor a text"},
      {"\"500\"", "holds a text, not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Overwrite(Main(), std::string(R"({"format":1,"values":{"LevelNo":3,"Name":"Tama","Odd":)") +
                          c.json + "}}");
    Prefs::Open(folder);
    EXPECT_EQ(Prefs::GetInt("LevelNo"), 3);
    EXPECT_EQ(Prefs::GetString("Name"), "Tama");
    EXPECT_TRUE(Prefs::HasKey("Odd"));
    EXPECT_EQ(Prefs::GetInt("Odd", -7), -7);
    std::string why;
    EXPECT_EQ(Prefs::ReadInt("Odd", &why), std::nullopt);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(Prefs::ReadInt("LevelNo", &why), 3);
    EXPECT_EQ(why, "");
    EXPECT_EQ(Prefs::ReadInt("Missing", &why), std::nullopt);
    EXPECT_EQ(why, "");
    EXPECT_TRUE(SetAside().empty());
    // Writing another key keeps the odd value as it was.
    Prefs::SetInt("LevelNo", 4);
    Prefs::Flush();
    Json doc = Json::parse(Contents(Main()));
    EXPECT_EQ(doc["values"]["Odd"], Json::parse(c.json));
    EXPECT_EQ(doc["values"]["LevelNo"], 4);
  }
  std::string why;
  EXPECT_EQ(Prefs::ReadString("Name", &why), "Tama");
  EXPECT_EQ(Prefs::ReadString("LevelNo", &why), std::nullopt);
  EXPECT_EQ(why, "holds a whole number, not a text");
}

// A folder where the file should be: the game starts from the last good copy, keeps it while
// it cannot save, tries again now and then rather than every frame, and saves once it can.
TEST_F(PrefsTest, AFileThatCannotBeReplacedNeverCostsTheLastGoodCopy) {
  Prefs::SetInt("Coin", 1);
  Prefs::Flush();
  Prefs::SetInt("Coin", 2);
  Prefs::Flush();  // the backup holds 1, the main file 2
  fs::remove(Main());
  fs::create_directory(Main());
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    test::Harness h;
    Prefs::Open(folder);
    EXPECT_EQ(Prefs::GetInt("Coin"), 1);
    for (int frame = 0; frame < 600; ++frame) {  // ten seconds, a change every frame
      Prefs::SetInt("Frame", frame);
      h.Step();
      Prefs::WriteCount();  // frames as slow as the disk: the tries are counted in their time
    }
    EXPECT_EQ(Prefs::WriteCount(), 0u);
    EXPECT_GE(Prefs::FailedWriteCount(), 3u);
    EXPECT_LE(Prefs::FailedWriteCount(), 5u);
    EXPECT_EQ(Json::parse(Contents(folder + "/prefs.json.bak"))["values"]["Coin"], 1);
  }
  // The way is clear again: the next try saves.
  fs::remove(Main());
  test::Harness h;
  Prefs::Open(folder);
  Prefs::SetInt("Coin", 3);
  h.Step();
  EXPECT_EQ(Prefs::WriteCount(), 1u);
  Prefs::Open(folder);
  EXPECT_EQ(Prefs::GetInt("Coin"), 3);
}

TEST_F(PrefsTest, WithNoGoodCopyTheGameStartsFromDefaults) {
  Prefs::SetInt("Coin", 1);
  Prefs::Flush();
  Prefs::SetInt("Coin", 2);
  Prefs::Flush();
  Overwrite(Main(), "{\"format\":1,");
  Overwrite(folder + "/prefs.json.bak", "");
  test::Harness h;
  Prefs::Open(folder);
  EXPECT_FALSE(Prefs::HasKey("Coin"));
  EXPECT_EQ(SetAside().size(), 2u);
  Prefs::SetInt("Coin", 3);
  h.Step();
  Prefs::Open(folder);
  EXPECT_EQ(Prefs::GetInt("Coin"), 3);
}

}  // namespace
}  // namespace ps

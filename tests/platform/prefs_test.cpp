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
            if (round == 1) (void)!::write(ready_fd, "x", 1);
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
      {"wrong value type", R"({"format":1,"values":{"Coin":1.5}})"},
      {"int out of range", R"({"format":1,"values":{"Coin":4294967296}})"},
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

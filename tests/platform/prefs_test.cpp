#include "platform/io/prefs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/io/files.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "support/harness.h"
#include "support/killed_child.h"

namespace ps {
namespace {
namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
 protected:
  // Gives each test a folder named after it. Leftovers of an earlier run are removed first, since
  // an old backup or .corrupt- file would change what loads and how many files are found set
  // aside.
  void SetUp() override {
    folder = Files::DataDir() + "/prefs-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    Prefs::Open(folder);
  }

  std::string Main() const { return folder + "/prefs.json"; }
  // Directory iteration has no defined order, so callers may rely on the number of files or sort
  // their contents, but not on the sequence.
  std::vector<fs::path> SetAside() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos)
        out.push_back(e.path());
    return out;
  }
  // Reads in binary so that damaged bytes compare exactly. A file that cannot be opened gives an
  // empty string, the same as an empty file.
  static std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the caller goes on to open it.
  static void Overwrite(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::string folder;
};

TEST_F(PrefsTest, ValuesAndTypesSurviveARestart) {
  {
    test::Harness h;  // the real frame loop flushes
    // Opened after the harness is built, so that the frame loop works on this test's folder
    // whatever the harness set up.
    Prefs::Open(folder);
    Prefs::SetInt("LevelNo", 7);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    Prefs::SetInt("Negative", -2147483647 - 1);
    // Quotes, a newline and a multi-byte UTF-8 character must all come through the JSON escaping
    // and back unchanged.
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
  // The default "x" tells a stored empty text from a missing key, which would return "x".
  EXPECT_EQ(Prefs::GetString("Empty", "x"), "");
  EXPECT_FALSE(Prefs::HasKey("Gone"));
  EXPECT_EQ(Prefs::GetInt("Replaced"), 3);
  // The wrong type reads as the default.
  EXPECT_EQ(Prefs::GetString("Replaced", "def"), "def");
  // Name holds a text, so the int read falls back to -5 instead of converting it.
  EXPECT_EQ(Prefs::GetInt("Name", -5), -5);
  EXPECT_EQ(Prefs::GetInt("Missing", 9), 9);

  struct stat st {};
  ASSERT_EQ(::stat(Main().c_str(), &st), 0);
  // The mask drops the file type bits. What is left must be read and write for the owner and
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  Prefs::DeleteAll();
  Prefs::Flush();
  Prefs::Open(folder);
  EXPECT_FALSE(Prefs::HasKey("LevelNo"));
}

TEST_F(PrefsTest, AFrameWritesOnceAndOnlyWhenSomethingChanged) {
  test::Harness h;
  Prefs::Open(folder);
  // Counted relative to this point, so only the writes of the frames below matter.
  auto before = Prefs::WriteCount();
  for (int i = 0; i < 50; ++i) Prefs::SetInt("k" + std::to_string(i), i);
  h.Step();
  EXPECT_EQ(Prefs::WriteCount(), before + 1);
  // k3 already holds 3 from the loop, so this must not mark anything as changed, and three more
  // frames leave the count at one write.
  Prefs::SetInt("k3", 3);  // the same value
  h.Step(3);
  EXPECT_EQ(Prefs::WriteCount(), before + 1);
}

TEST_F(PrefsTest, AValueSetInAFrameSurvivesSigkillRightAfterIt) {
  // The child's memory dies with it, so whatever the parent reads afterwards can only have come
  // from disk.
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
    // The batch stays open until the kill. SIGKILL runs no destructors, so it never closes, and
    // the earlier value 1 of "Before" must still be the one on disk.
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
      {"format an object", R"({"format":{},"values":{"Coin":5}})"},
      {"format a text", R"({"format":"1","values":{"Coin":5}})"},
      {"format null", R"({"format":null,"values":{"Coin":5}})"},
      {"format a list", R"({"format":[],"values":{"Coin":5}})"},
      {"format true", R"({"format":true,"values":{"Coin":5}})"},
      {"format a fraction", R"({"format":1.9,"values":{"Coin":5}})"},
      {"format 1.0", R"({"format":1.0,"values":{"Coin":5}})"},
      {"format beyond an int", R"({"format":2e68,"values":{"Coin":5}})"},
      {"format beyond a double", R"({"format":1e400,"values":{"Coin":5}})"},
      {"format 2", R"({"format":2,"values":{"Coin":5}})"},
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
    const char* why;             // what ReadInt says
    const char* kept = nullptr;  // how it stays in the file, when not as it was
  };
  const Case cases[] = {
      {"1.5", "holds a fraction, not a whole number"},
      {"1099511627776", "holds a number outside the int range"},
      {"-2147483649", "holds a number outside the int range"},
      {"18446744073709551615", "holds a number outside the int range"},
      {"1e400", "holds a number outside the int range", "1.7976931348623157e308"},
      {"-12e399", "holds a number outside the int range", "-1.7976931348623157e308"},
      {"[[[[[[[[1]]]]]]]]", "holds a list, neither a number nor a text"},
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
    EXPECT_EQ(doc["values"]["Odd"], Json::parse(c.kept ? c.kept : c.json));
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
  // With the backup emptied as well, neither copy can be loaded, and both are expected among the
  // files set aside.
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

// A value nested far deeper than any save needs (it once overflowed the stack when the
// store was written, at every start): it costs only its own key.
TEST_F(PrefsTest, AValueNestedTooDeepCostsOnlyItsKey) {
  const std::string shallow = std::string(30, '[') + "1" + std::string(30, ']');
  struct Case {
    const char* what;
    std::string deep;
  };
  std::string objects;
  for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
  objects += "1" + std::string(100000, '}');
  const Case cases[] = {
      {"lists", std::string(100000, '[') + std::string(100000, ']')},
      {"objects", objects},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Overwrite(Main(), R"({"format":1,"values":{"LevelNo":3,"Deep":)" + c.deep +
                          R"(,"Shallow":)" + shallow + R"(,"Name":"Tama"}})");
    {
      test::Harness h;
      Prefs::Open(folder);
      EXPECT_EQ(Prefs::GetInt("LevelNo"), 3);
      EXPECT_EQ(Prefs::GetString("Name"), "Tama");
      EXPECT_FALSE(Prefs::HasKey("Deep"));
      EXPECT_TRUE(Prefs::HasKey("Shallow"));
      EXPECT_TRUE(SetAside().empty());
      Prefs::SetInt("LevelNo", 4);
      h.Step();
      Prefs::Flush();
    }
    Prefs::Open(folder);
    EXPECT_EQ(Prefs::GetInt("LevelNo"), 4);
    EXPECT_FALSE(Prefs::HasKey("Deep"));
    EXPECT_EQ(Json::parse(Contents(Main()))["values"]["Shallow"], Json::parse(shallow));
  }
}

// Something other than a file where a save file belongs (a FIFO, a device): the start
// neither hangs on it nor loses the other copy; it is set aside like a damaged file.
TEST_F(PrefsTest, AFifoOrADeviceInPlaceOfASaveFileIsSetAside) {
  struct Case {
    const char* what;
    const char* file;  // what is planted there
    bool fifo;         // a FIFO, else a link to a device
    int coin;          // what the start finds (-1: nothing)
  };
  const Case cases[] = {
      {"a FIFO as the save", "prefs.json", true, 100},
      {"a device as the save", "prefs.json", false, 100},
      {"a FIFO as the backup, no save", "prefs.json.bak", true, -1},
      {"a device as the backup, no save", "prefs.json.bak", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    Overwrite(Main(), R"({"format":1,"values":{"Coin":200}})");
    Overwrite(folder + "/prefs.json.bak", R"({"format":1,"values":{"Coin":100}})");
    if (std::string(c.file) == "prefs.json.bak") fs::remove(Main());
    const std::string planted = folder + "/" + c.file;
    fs::remove(planted);
    if (c.fifo)
      ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
    else
      fs::create_symlink("/dev/zero", planted);
    test::Harness h;
    Prefs::Open(folder);
    EXPECT_EQ(Prefs::GetInt("Coin", -1), c.coin);
    EXPECT_EQ(SetAside().size(), 1u);
    Prefs::SetInt("Frame", 1);
    h.Step();
    Prefs::Flush();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Main())));
  }
}

// A write that fails (here at a file-size limit) leaves nothing behind but the last good
// copy, however often it is tried: no link to it under a temporary name.
TEST_F(PrefsTest, FailedWritesLeaveNoTemporaryNamesBehind) {
  Prefs::SetInt("Coin", 1);
  Prefs::Flush();
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 16;
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int start = 0; start < 3; ++start) {
    Prefs::Open(folder);
    Prefs::SetInt("Coin", 10 + start);
    Prefs::Flush();
    EXPECT_EQ(Prefs::FailedWriteCount(), 1u);
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);
  for (auto& e : fs::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  Prefs::Open(folder);
  EXPECT_EQ(Prefs::GetInt("Coin"), 1);
}

// Every fsync takes this long while it lives, as on a slow disk.
class SlowDisk {
 public:
  explicit SlowDisk(double seconds) { Files::SetSyncDelayForTests(seconds); }
  ~SlowDisk() { Files::SetSyncDelayForTests(0); }
};

// The store changes at once; the frame hands its latest whole state to the writer and goes
// on while the disk works; the writer skips the states that a newer one replaced.
TEST_F(PrefsTest, TheFrameHandsTheLatestStateToTheWriterAndDoesNotWaitForTheDisk) {
  SlowDisk slow(0.2);
  test::Harness h;
  Prefs::Open(folder);
  for (int frame = 1; frame <= 10; ++frame) {
    Prefs::SetInt("Frame", frame);
    h.Step();
  }
  EXPECT_EQ(Prefs::GetInt("Frame"), 10);
  EXPECT_FALSE(fs::exists(Main())) << "ten frames went by while the first write waited";
  Prefs::Flush();
  EXPECT_EQ(Json::parse(Contents(Main()))["values"]["Frame"], 10);
  EXPECT_LE(Prefs::WriteCount(), 2u) << "one of the first states, then the last one";
}

// What waits for the disk: a scene change and the app going to the background (the end of
// the program too, see ProgramTest); a plain frame does not.
TEST_F(PrefsTest, ASceneChangeAndTheBackgroundWaitForTheDisk) {
  struct Case {
    const char* what;
    std::function<void(test::Harness&)> in_the_frame;
    bool on_disk_after_it;
  };
  const Case cases[] = {
      {"a plain frame", [](test::Harness&) {}, false},
      {"a scene change", [](test::Harness& h) { h.world().LoadScene("Playground"); }, true},
      {"the app going to the background", [](test::Harness& h) { h.Pause(true); }, true},
  };
  SlowDisk slow(0.1);
  int mark = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Harness h;
    Prefs::Open(folder);
    Prefs::SetInt("Mark", ++mark);
    c.in_the_frame(h);
    h.Step();
    const bool on_disk =
        fs::exists(Main()) && Json::parse(Contents(Main()))["values"].value("Mark", 0) == mark;
    EXPECT_EQ(on_disk, c.on_disk_after_it);
  }
}

// Killed at any moment while the writer works on a slow disk (a purchase every frame: coins
// taken and an item given): the save on disk is whole, never half a purchase, and holds
// what the frames saved a quarter second before the kill.
TEST_F(PrefsTest, AKillLosesAtMostTheLastQuarterSecondAndNeverHalfABatch) {
  constexpr int kReadyFrame = 30;
  for (int kill_after_ms : {0, 5, 20, 45, 250}) {
    SCOPED_TRACE("killed " + std::to_string(kill_after_ms) + " ms after the ready frame");
    fs::remove_all(folder);
    fs::create_directories(folder);
    test::RunKilledChild(
        [&](int ready_fd) {
          Files::SetSyncDelayForTests(0.03);
          test::Harness h;
          Prefs::Open(folder);
          for (int frame = 1;; ++frame) {
            {
              Prefs::Batch purchase;
              Prefs::SetInt("Coins", 100000 - 10 * frame);
              Prefs::SetInt("Items", frame);
            }
            h.Step();
            if (frame == kReadyFrame) (void)!::write(ready_fd, "x", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));  // 60 frames a second
          }
        },
        kill_after_ms * 1000);
    Prefs::Open(folder);
    const int items = Prefs::GetInt("Items", 0);
    EXPECT_EQ(Prefs::GetInt("Coins", 100000), 100000 - 10 * items) << "half a purchase";
    if (kill_after_ms >= 250) {
      EXPECT_GE(items, kReadyFrame);
    }
    EXPECT_TRUE(SetAside().empty());
  }
}

}  // namespace
}  // namespace ps

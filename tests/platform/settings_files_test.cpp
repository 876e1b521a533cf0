#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/app/program.h"
#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/render/texture.h"
#include "support/harness.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/test_env.h"

namespace ps {
namespace {
namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Settings::Reset();
    unsetenv("PAWSTRIKE_SERVER_BASE");
  }
  std::string WriteFile(const std::string& text) {
    std::string path = Files::Path("test-settings.conf");
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(SettingsTest, CommandLineBeatsEnvironmentBeatsFileBeatsDefault) {
  test::ScopedEnv built_in("PAWSTRIKE_SERVER_BASE");
  EXPECT_EQ(Settings::Get("server_base"), "https://www.velquin.example");
  std::string error;
  ASSERT_TRUE(Settings::LoadFile(WriteFile("# comment\n\n server_base = http://file.test \n"
                                           "no_such_setting = 1\nadmob_video_ready=false\n"),
                                 &error))
      << error;
  EXPECT_EQ(Settings::Get("server_base"), "http://file.test");
  EXPECT_FALSE(Settings::GetBool("admob_video_ready", true));
  setenv("PAWSTRIKE_SERVER_BASE", "http://env.test", 1);
  EXPECT_EQ(Settings::Get("server_base"), "http://env.test");
  const OptionSpec* set = nullptr;
  for (auto& o : test::GameRegistry().Options())
    if (o.name == "--set") set = &o;
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(set->apply("server_base=http://127.0.0.1:8080/a=b", &error)) << error;
  EXPECT_EQ(Settings::Get("server_base"), "http://127.0.0.1:8080/a=b");
  EXPECT_FALSE(set->apply("nonsense=1", &error));
  EXPECT_NE(error.find("unknown setting 'nonsense'"), std::string::npos);
  EXPECT_FALSE(set->apply("server_base", &error));
}

TEST_F(SettingsTest, AMalformedFileAppliesNothing) {
  std::string error;
  EXPECT_FALSE(Settings::LoadFile(WriteFile("language = ja\njust words\n"), &error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  EXPECT_EQ(Settings::Get("language"), "");
  EXPECT_FALSE(Settings::LoadFile(Files::Path("missing.conf"), &error));
}

// A file of a great many unknown names (a log of something else, say) names the first few
// and counts the rest, rather than writing a line for each.
TEST_F(SettingsTest, ManyUnknownNamesAreNamedAFewTimesThenCounted) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "unknown" + std::to_string(i) + " = 1\n";
  text += "language = ja\n";
  std::vector<std::string> lines;
  LogSink old = SetLogSink([&lines](LogLevel, std::string_view line) { lines.emplace_back(line); });
  std::string error;
  const bool ok = Settings::LoadFile(WriteFile(text), &error);
  SetLogSink(old);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(Settings::Get("language"), "ja");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[0].find("unknown setting 'unknown0' skipped"), std::string::npos) << lines[0];
  EXPECT_NE(lines[4].find("unknown setting 'unknown4' skipped"), std::string::npos) << lines[4];
  EXPECT_NE(lines[5].find("199995 more unknown settings skipped"), std::string::npos) << lines[5];
}

// The program itself: --help lists every setting with its default, bad settings stop it.
using test::RunProgram;

TEST(ProgramTest, HelpListsTheSettingsAndBadSettingsStopTheStart) {
  auto run = [](const std::string& args, std::string* out) { return RunProgram(args, out); };
  std::string help;
  ASSERT_EQ(run("--help", &help), 0);
  for (const SettingSpec& s : Settings::All())
    EXPECT_NE(help.find("  " + s.name + " = "), std::string::npos) << s.name;
  EXPECT_NE(help.find("server_base = https://www.velquin.example"), std::string::npos);
  EXPECT_NE(help.find("--data-dir DIR"), std::string::npos);
  std::string out;
  EXPECT_EQ(run("--headless --frames 1 --set nosuch=1", &out), 2);
  EXPECT_NE(out.find("unknown setting 'nosuch'"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(run("--headless --frames 1 --settings /nonexistent/file.conf", &out), 2);
  EXPECT_NE(out.find("cannot be read"), std::string::npos) << out;
  // The config folder's file is read by itself.
  std::filesystem::create_directories(Settings::ConfigDir());
  std::ofstream(Settings::ConfigDir() + "/settings.conf")
      << "server_base = http://127.0.0.1\nbroken\n";
  out.clear();
  EXPECT_EQ(run("--headless --frames 1", &out), 2);
  EXPECT_NE(out.find("settings.conf' line 2"), std::string::npos) << out;
}

// A setting the program cannot use stops the start with exit status 2 and a message that
// names it and where it came from, wherever it was given.
TEST(ProgramTest, BadSettingValuesStopTheStart) {
  test::TempDir dir;
  dir.Write("bad.conf", "server_base = gopher://127.0.0.1\n");
  // Long enough to have crashed the language check.
  const std::string long_tag(36864, 'a');
  dir.Write("long.conf", "language = " + long_tag + "\n");
  struct Case {
    const char* what;
    std::string env, args;
    std::string message;  // empty: the program runs
  };
  const std::string start = "--headless --frames 1 ";
  const Case cases[] = {
      {"server from --set", "", "--set server_base=ftp://127.0.0.1",
       "setting server_base (from the command line) must be an http:// or https:// address"},
      {"server from the environment", "PAWSTRIKE_SERVER_BASE=file:///etc", "",
       "setting server_base (from the environment (PAWSTRIKE_SERVER_BASE)) must be an http://"},
      {"server from the file", "", "--settings " + dir.File("bad.conf"),
       "setting server_base (from the settings file '" + dir.File("bad.conf") + "') must be"},
      {"server without a host", "", "--set server_base=https://", "must be an http:// or"},
      {"negative video length", "", "--set video_seconds=-1",
       "setting video_seconds (from the command line) must be a whole number of seconds, 0 or "
       "more, not '-1'"},
      {"video length not a number", "", "--set video_seconds=5s", "not '5s'"},
      {"network word", "", "--set network=maybe", "must be one of auto, on, off, not 'maybe'"},
      {"link opener word", "", "--set open_url=shell", "must be one of spawn, record"},
      {"video ready flag", "PAWSTRIKE_VIDMO_VIDEO_READY=sure", "",
       "setting vidmo_video_ready (from the environment (PAWSTRIKE_VIDMO_VIDEO_READY)) must be "
       "one of true, false"},
      {"language not a tag", "", "--set language=../../etc", "must be a language tag"},
      {"store id with a space", "", "'--set=store_app_id=com.x y'", "must be a package name"},
      {"web store not an address", "", "--set store_web_base=file:///tmp/",
       "setting store_web_base (from the command line) must be an http://"},
      {"settings file a folder", "", "--settings " + dir.path().string(), "is not a file"},
      {"long language from --set", "", "--set language=" + long_tag,
       "setting language (from the command line) is 36864 characters long, more than the 4096"},
      {"long language from the environment", "PAWSTRIKE_LANGUAGE=" + long_tag, "",
       "setting language (from the environment (PAWSTRIKE_LANGUAGE)) is 36864 characters long"},
      {"long language from the file", "", "--settings " + dir.File("long.conf"),
       "setting language (from the settings file '" + dir.File("long.conf") +
           "') is 36864 characters long"},
      {"long data folder", "", "--data-dir " + std::string(5000, 'd'),
       "setting data_dir (from the command line) is 5000 characters long"},
      {"a long bad word is quoted by its start", "", "--set network=" + std::string(1000, 'x'),
       "must be one of auto, on, off, not '" + std::string(80, 'x') + "...'"},
      {"language with a codeset and a modifier", "", "--set language=pt_BR.UTF-8@euro", ""},
      {"good values", "PAWSTRIKE_NETWORK=off",
       "--set language=zh_TW --set video_seconds=0 --set admob_video_ready=no", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    const int code = RunProgram(start + c.args, &out, c.env);
    if (c.message.empty()) {
      EXPECT_EQ(code, 0) << out;
    } else {
      EXPECT_EQ(code, 2) << out;
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
      EXPECT_LT(out.size(), 1000u) << "a message quotes no more than the start of a value";
    }
  }
}

// Refused or used, the address is shown without its user name and password.
TEST(ProgramTest, AUserAndPasswordInTheServerSettingAreNotShown) {
  struct Case {
    const char* base;
    const char* shown;  // a line that is there
  };
  const Case cases[] = {
      {"ftp://tama:s3cr3t@127.0.0.1", "setting server_base (from the command line) must be"},
      {"http://tama:s3cr3t@127.0.0.1:9", "http: GET http://127.0.0.1:9: connection failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    std::string out;
    RunProgram(std::string("--headless --frames 600 --set server_base=") + c.base, &out);
    EXPECT_NE(out.find(c.shown), std::string::npos) << out;
    EXPECT_EQ(out.find("s3cr3t"), std::string::npos) << out;
    EXPECT_EQ(out.find("tama"), std::string::npos) << out;
  }
}

TEST(FilesTest, DataFolderWritesReadsAndDeletes) {
  std::string dir = Files::DataDir();
  EXPECT_EQ(dir, std::getenv("PAWSTRIKE_DATA_DIR"));
  std::string error;
  ASSERT_TRUE(Files::WriteAtomic("Social.png", std::string_view("first"), &error)) << error;
  ASSERT_TRUE(Files::WriteAtomic("Social.png", std::string_view("second"), &error)) << error;
  EXPECT_TRUE(Files::Exists(dir + "/Social.png"));
  EXPECT_FALSE(Files::Exists("Social.png.tmp"));
  auto bytes = Files::Read("Social.png", &error);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "second");
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/Social.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_FALSE(Files::Read("Social.png", &error, 3));
  EXPECT_NE(error.find("larger than 3 bytes"), std::string::npos);
  EXPECT_FALSE(Files::WriteAtomic("../escape", std::string_view("x"), &error));
  EXPECT_FALSE(Files::Read("a/../../etc/passwd", &error));

  EXPECT_TRUE(Files::Delete("Social.png"));
  EXPECT_FALSE(Files::Exists("Social.png"));
  EXPECT_TRUE(Files::Delete("Social.png"));  // already gone
  EXPECT_FALSE(Files::Read("Social.png", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// A link planted where a temporary file might go ("prefs.json.tmp") points outside the data
// folder: the writes of the game never follow it, and the file outside stays as it was.
TEST(FilesTest, WritesNeverGoThroughAPlantedTemporaryLink) {
  test::TempDir outside;
  struct Case {
    const char* name;
    std::function<bool(std::string*)> write;
  };
  Texture picture;
  picture.width = picture.height = 2;
  picture.rgba.assign(16, 90);
  const Case cases[] = {
      {"prefs.json",
       [](std::string*) {
         Prefs::Close();
         Prefs::Open();
         Prefs::SetInt("CoinCount", 7);
         Prefs::Flush();
         return Prefs::WriteCount() == 1;
       }},
      {"VelquinAd.png", [&](std::string* e) { return SavePng(picture, "VelquinAd.png", e); }},
      {"Social.png",
       [](std::string* e) { return Files::WriteAtomic("Social.png", std::string_view("new"), e); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string victim = outside.File(std::string(c.name) + ".victim");
    outside.Write(std::string(c.name) + ".victim", "keep me");
    ::chmod(victim.c_str(), 0640);
    for (const char* suffix : {".tmp", ".bak"}) {
      const std::string link = Files::Path(std::string(c.name) + suffix);
      ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0) << link;
    }
    std::string error;
    EXPECT_TRUE(c.write(&error)) << error;
    std::ifstream in(victim);
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "keep me");
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Files::Path(c.name))));
  }
  Prefs::Close();
}

// Two programs on one data folder write the same file at the same time: every write succeeds
// and a reader always finds one writer's whole contents.
TEST(FilesTest, TwoWritersOnOneFolderDoNotCollide) {
  const std::string a(100000, 'a'), b(100000, 'b');
  std::string error;
  ASSERT_TRUE(Files::WriteAtomic("shared.dat", std::string_view(a), &error)) << error;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      int failures = 0;
      for (int i = 0; i < 300; ++i) {
        std::string e;
        failures += !Files::WriteAtomic("shared.dat", std::string_view(w ? b : a), &e);
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
  }
  int torn = 0, reads = 0;
  int status[2] = {-1, -1};
  bool done[2] = {false, false};
  while (!done[0] || !done[1]) {
    for (int w = 0; w < 2; ++w)
      if (!done[w]) done[w] = ::waitpid(writers[w], &status[w], WNOHANG) == writers[w];
    if (auto bytes = Files::Read("shared.dat", &error)) {
      std::string got(bytes->begin(), bytes->end());
      torn += got != a && got != b;
      ++reads;
    }
  }
  for (int w = 0; w < 2; ++w)
    EXPECT_TRUE(WIFEXITED(status[w]) && WEXITSTATUS(status[w]) == 0) << "writer " << w;
  EXPECT_GT(reads, 0);
  EXPECT_EQ(torn, 0);
  for (auto& e : fs::directory_iterator(Files::DataDir()))
    EXPECT_EQ(e.path().filename().string().find("shared.dat.tmp"), std::string::npos) << e.path();
}

TEST(FilesTest, WhatAWriteCutShortLeftIsRemovedOnceItIsOld) {
  const std::string dir = Files::DataDir();
  std::string error;
  ASSERT_TRUE(Files::WriteAtomic("old.tmp-A1b2C3", std::string_view("x"), &error));
  ASSERT_TRUE(Files::WriteAtomic("prefs.json.tmp-young1", std::string_view("x"), &error));
  ASSERT_TRUE(Files::WriteAtomic("notes.txt", std::string_view("x"), &error));
  const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"old.tmp-A1b2C3", "notes.txt"}) fs::last_write_time(dir + "/" + name, hour_ago);
  Files::RemoveStaleTemporaries(dir);
  EXPECT_FALSE(Files::Exists("old.tmp-A1b2C3"));
  EXPECT_TRUE(Files::Exists("prefs.json.tmp-young1"));  // a writer may be at work on it
  EXPECT_TRUE(Files::Exists("notes.txt"));
}

TEST(FilesTest, TheDataDirSettingMovesTheFolder) {
  std::string moved = Files::DataDir() + "/elsewhere";
  Settings::Set("data_dir", moved);
  EXPECT_EQ(Files::DataDir(), moved);
  EXPECT_TRUE(fs::is_directory(moved));
  EXPECT_EQ(Files::Path("VelquinAd.png"), moved + "/VelquinAd.png");
  Settings::Reset();
}

}  // namespace
}  // namespace ps

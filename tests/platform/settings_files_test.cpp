#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/app/program.h"
#include "platform/io/files.h"
#include "platform/io/settings.h"
#include "support/harness.h"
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
  test::ScopedUnsetEnv built_in("PAWSTRIKE_SERVER_BASE");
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

// The program itself: --help lists every setting with its default, bad settings stop it.
TEST(ProgramTest, HelpListsTheSettingsAndBadSettingsStopTheStart) {
  auto run = [](const std::string& args, std::string* out) {
    FILE* p = ::popen((std::string(PS_BINARY) + " " + args + " 2>&1").c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
    int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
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

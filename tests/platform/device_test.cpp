/*
 * Checks how a locale name becomes a language tag, which source decides the language, how
 * reachability can be forced, which links may be opened and how a quit request reaches the world.
 * The environment, Settings and the list of opened links outlive a single test, so the tests put
 * back or clear what they depend on. Link tests read the recorded list, except one that places its
 * own xdg-open first in PATH and reads what that script wrote.
 */
#include "platform/services/device.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/io/files.h"
#include "platform/io/settings.h"
#include "support/harness.h"

namespace ps {
namespace {
namespace fs = std::filesystem;

// Sets locale variables for one test and puts the old ones back.
class LocaleEnv {
 public:
  // Listed from strongest to weakest, the order the language test proves by setting them from the
  // last to the first. saved_ is filled in the same order, so index i in both belongs to the same
  // variable.
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  LocaleEnv() {
    for (const char* n : kNames) {
      const char* v = std::getenv(n);
      // The value is copied before unsetenv, which may invalidate the pointer from getenv. The
      // flag tells an unset variable from one set to an empty string.
      saved_.emplace_back(v != nullptr, v ? v : "");
      unsetenv(n);
    }
  }
  ~LocaleEnv() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i].first)
        setenv(kNames[i], saved_[i].second.c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
    // Drops the "language" setting, which outranks the variables and would otherwise leak into
    // later tests.
    Settings::Reset();
  }

 private:
  std::vector<std::pair<bool, std::string>> saved_;
};

// A script subtag beats the region: zh_HK gives zh-Hant, but zh_Hans_HK gives zh-Hans. Encoding
// and modifier are ignored, and names that yield no known language fall back to en.
TEST(DeviceTest, LanguageTable) {
  struct Case {
    const char* locale;
    const char* tag;
  } cases[] = {
      {"ja", "ja"},
      {"ja_JP.UTF-8", "ja"},
      {"zh", "zh-Hans"},
      {"zh_CN", "zh-Hans"},
      {"zh_CN.GB18030", "zh-Hans"},
      {"zh_TW", "zh-Hant"},
      {"zh_HK.UTF-8", "zh-Hant"},
      {"zh-Hant", "zh-Hant"},
      {"zh_Hans_HK", "zh-Hans"},
      {"es_ES", "es"},
      {"es_ES.UTF-8@euro", "es"},
      {"pt_BR", "pt"},
      {"de", "de"},
      {"C", "en"},
      {"C.UTF-8", "en"},
      {"POSIX", "en"},
      {"", "en"},
      {"en_US", "en"},
      {"1234", "en"},
      {"x", "en"},
  };
  for (const Case& c : cases) EXPECT_EQ(Device::LanguageTag(c.locale), c.tag) << c.locale;
}

TEST(DeviceTest, LanguageComesFromTheFirstSetVariableOrTheSetting) {
  LocaleEnv env;
  EXPECT_EQ(Device::Language(), "en");  // nothing set
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(Device::Language(), "de");
  setenv("LC_MESSAGES", "es_ES.UTF-8", 1);
  EXPECT_EQ(Device::Language(), "es");
  setenv("LC_ALL", "zh_TW.UTF-8", 1);
  EXPECT_EQ(Device::Language(), "zh-Hant");
  setenv("LANGUAGE", "", 1);  // empty counts as unset
  EXPECT_EQ(Device::Language(), "zh-Hant");
  // The empty entry before the first colon is skipped, so ja_JP decides and en is not reached.
  setenv("LANGUAGE", ":ja_JP:en", 1);
  EXPECT_EQ(Device::Language(), "ja");
  Settings::Set("language", "pt_BR");
  EXPECT_EQ(Device::Language(), "pt");
}

TEST(DeviceTest, ReachabilityCanBeForced) {
  Settings::Set("network", "off");
  EXPECT_FALSE(Device::NetworkReachable());
  Settings::Set("network", "on");
  EXPECT_TRUE(Device::NetworkReachable());
  Settings::Set("network", "auto");
  (void)Device::NetworkReachable();  // whatever this machine has, it answers at once
  Settings::Reset();
}

TEST(DeviceTest, OnlyWebAndStoreLinksAreOpened) {
  // The list is compared as a whole below, so entries from earlier tests must go first.
  Device::ClearOpenedUrls();
  const char* accepted[] = {"https://www.velquin.example/privacy.html", "HTTP://x.example/a?b=c"};
  for (const char* url : accepted) EXPECT_TRUE(Device::OpenUrl(url)) << url;
  EXPECT_TRUE(Device::OpenUrl("market://details?id=com.velquin.pawstrike"));
  EXPECT_TRUE(Device::OpenUrl("market://search?q=pub:Velquin Inc."));
  const char* refused[] = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://x.example/",
      "intent://x#Intent;end",
      "",
      "https:",
      "http:/x.example",
      "www.velquin.example",
      "https://x.example/a b",
      "https://x.example/\n--help",
      "market://details?id=com.x;rm -rf /",
      "market://other",
      "market://search?q=",
  };
  for (const char* url : refused) EXPECT_FALSE(Device::OpenUrl(url)) << url;
  // Refused links leave no entry. Store links are recorded in their web form with the query
  // escaped: the colon becomes %3A and the space %20.
  EXPECT_EQ(Device::OpenedUrls(),
            (std::vector<std::string>{
                "https://www.velquin.example/privacy.html",
                "HTTP://x.example/a?b=c",
                "https://store.velquin.example/apps/details?id=com.velquin.pawstrike",
                "https://store.velquin.example/apps/search?q=pub%3AVelquin%20Inc.",
            }));
}

// The opener gets the link as its one argument, with no shell between; a refused link
// starts nothing.
TEST(DeviceTest, TheOpenerGetsTheLinkAsOneArgument) {
  std::string bin = Files::DataDir() + "/bin", out = Files::DataDir() + "/opened.txt";
  fs::create_directories(bin);
  {
    // The inner scope closes the file before it is run; Linux refuses to execute a file still open
    // for writing.
    std::ofstream script(bin + "/xdg-open");
    // Writing to a .part file and renaming it means opened.txt appears with both lines already in
    // it.
    script << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > " << out << ".part\nmv " << out
           << ".part " << out << "\n";
  }
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + old_path).c_str(), 1);
  Settings::Set("open_url", "spawn");
  test::Harness h;

  EXPECT_FALSE(Device::OpenUrl("file:///etc/passwd"));
  // A shell would expand or split at $(...), the semicolon, the ampersand and the quotes.
  const std::string url = "https://x.example/?q=$(touch%20pwned);echo&a='b'";
  EXPECT_TRUE(Device::OpenUrl(url));
  bool done = h.StepUntil([&] { return fs::exists(out); }, 100000);
  // Restored before the ASSERT, which leaves the test on failure and would skip this.
  setenv("PATH", old_path.c_str(), 1);
  Settings::Reset();
  ASSERT_TRUE(done);
  std::ifstream in(out);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
}

TEST(DeviceTest, QuitEndsTheFrameLoopAndThereIsNoSplash) {
  test::Harness h;
  EXPECT_FALSE(Device::IsShowingSplashScreen());
  EXPECT_FALSE(h.world().QuitRequested());
  Device::Quit();
  EXPECT_TRUE(h.world().QuitRequested());
}

}  // namespace
}  // namespace ps

#include "platform/services/analytics.h"
#include "platform/scene/json.h"
#include "platform/services/results.h"
#include "platform/services/share.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/io/files.h"
#include "platform/io/settings.h"
#include "platform/scene/reflect.h"
#include "platform/services/video_networks.h"
#include "support/harness.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

// Stands for the bonus dialog: records what reaches it and in which frame.
class ReportLog : public Component {
 public:
  std::vector<std::string> events;
  void OnEvent(const std::string& text) {
    events.push_back(std::to_string(world().FrameCount()) + " " + text);
  }
  static void Describe(TypeBuilder<ReportLog>& t) {
    t.Method("onAppLovinEventReceived", &ReportLog::OnEvent);
  }
};
void RegisterTestTypes(Registry& r) { r.AddComponent<ReportLog>("ReportLog"); }

class ServicesTest : public ::testing::Test {
 protected:
  // What the results reported, prefixed with the frame they arrived in.
  std::function<void(const std::string&)> Note() {
    return [this](const std::string& s) {
      log.push_back(std::to_string(h.world().FrameCount()) + " " + s);
    };
  }
  test::Harness h{{.test_types = RegisterTestTypes}};
  std::vector<std::string> log;
};

TEST_F(ServicesTest, FirstNetworkReportsRewardThenCloseInTheNextFrame) {
  auto& admob = test::ScriptedAdMob::Install();
  auto note = Note();
  AdMob::SetRewardHandler([note] { note("reward"); });
  AdMob::SetCloseHandler([note] { note("close"); });
  AdMob& network = AdMob::Get();
  network.Initialize(Settings::Get("admob_app_id"));
  EXPECT_FALSE(network.IsLoaded());
  network.Load(Settings::Get("admob_unit_id"));
  ASSERT_TRUE(network.IsLoaded());
  h.Step();  // frame 1
  network.Show();
  EXPECT_FALSE(network.IsLoaded());
  EXPECT_TRUE(log.empty());  // never inside the call
  h.Step(2);
  admob.watched = false;  // closed early: no reward
  network.Load("unit");
  network.Show();
  network.Show();  // nothing loaded: nothing happens
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"2 reward", "2 close", "4 close"}));
  EXPECT_EQ(admob.calls, (std::vector<std::string>{"Initialize velquin-pawstrike-app-0001",
                                                   "Load velquin-pawstrike-rewarded-0001", "Show",
                                                   "Load unit", "Show", "Show"}));
}

TEST_F(ServicesTest, SecondNetworkSendsEventTextsToTheNamedObject) {
  auto& applovin = test::ScriptedAppLovin::Install();
  Object* dialog = h.world().CreateObject("DialogPresent(Clone)");
  auto* got = dialog->Add<ReportLog>();
  AppLovin& network = AppLovin::Get();
  network.Initialize(Settings::Get("applovin_sdk_key"));
  AppLovin::SetEventReceiver("DialogPresent(Clone)");
  network.PreloadRewarded();
  EXPECT_TRUE(network.IsRewardedReady());
  network.ShowRewarded();
  EXPECT_TRUE(got->events.empty());
  h.Step();
  EXPECT_EQ(got->events, (std::vector<std::string>{"1 LOADEDREWARDED", "1 DISPLAYEDREWARDED",
                                                   "1 REWARDAPPROVEDINFO", "1 HIDDENREWARDED"}));
  EXPECT_FALSE(network.IsRewardedReady());

  // A failed preload; then the receiver is gone before its event arrives: dropped quietly.
  applovin.preload_succeeds = false;
  network.PreloadRewarded();
  h.Step();
  EXPECT_EQ(got->events.back(), "2 LOADREWARDEDFAILED");
  network.PreloadRewarded();
  h.world().Destroy(dialog);
  h.Step(2);
  EXPECT_EQ(applovin.calls.size(), 5u);
}

TEST_F(ServicesTest, ThirdNetworkHandsItsResultToTheReceiver) {
  auto& vidmo = test::ScriptedVidmo::Install();
  Vidmo& network = Vidmo::Get();
  auto note = Note();
  auto receiver = [note](VidmoShowResult r) { note(std::to_string(static_cast<int>(r))); };
  EXPECT_FALSE(network.IsInitialized());
  EXPECT_FALSE(network.IsReady());
  network.Show(receiver);  // not initialised: failed
  network.Initialize(Settings::Get("vidmo_game_id"));
  ASSERT_TRUE(network.IsReady());
  network.Show(receiver);
  vidmo.show_result = VidmoShowResult::Skipped;
  network.Show(receiver);
  EXPECT_TRUE(log.empty());
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"1 0", "1 2", "1 1"}));
}

TEST_F(ServicesTest, DesktopNetworksFollowTheirReadySettingsAndReportAtOnce) {
  Object* dialog = h.world().CreateObject("DialogPresent(Clone)");
  auto* got = dialog->Add<ReportLog>();
  auto note = Note();
  AdMob::SetRewardHandler([note] { note("reward"); });
  AdMob::SetCloseHandler([note] { note("close"); });
  AppLovin::SetEventReceiver("DialogPresent(Clone)");
  AdMob::Get().Initialize("a");
  AppLovin::Get().Initialize("b");
  Vidmo::Get().Initialize("c");

  Settings::Set("admob_video_ready", "false");
  Settings::Set("applovin_video_ready", "false");
  Settings::Set("vidmo_video_ready", "false");
  AdMob::Get().Load("u");
  AppLovin::Get().PreloadRewarded();
  EXPECT_FALSE(AdMob::Get().IsLoaded());
  EXPECT_FALSE(AppLovin::Get().IsRewardedReady());
  EXPECT_FALSE(Vidmo::Get().IsReady());
  EXPECT_TRUE(Vidmo::Get().IsInitialized());

  Settings::Reset();  // every network has a video again
  AdMob::Get().Load("u");
  AppLovin::Get().PreloadRewarded();
  ASSERT_TRUE(AdMob::Get().IsLoaded() && AppLovin::Get().IsRewardedReady() &&
              Vidmo::Get().IsReady());
  AdMob::Get().Show();
  AppLovin::Get().ShowRewarded();
  Vidmo::Get().Show(
      [note](VidmoShowResult r) { note("vidmo " + std::to_string(static_cast<int>(r))); });
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"1 reward", "1 close", "1 vidmo 2"}));
  EXPECT_EQ(got->events, (std::vector<std::string>{"1 LOADREWARDEDFAILED", "1 LOADEDREWARDED",
                                                   "1 DISPLAYEDREWARDED", "1 REWARDAPPROVEDINFO",
                                                   "1 HIDDENREWARDED"}));
}

// The UI's seam: a presenter holds the video until the player closes it.
TEST_F(ServicesTest, APresenterDecidesWhenAndHowTheVideoEnds) {
  std::vector<std::function<void(bool)>> open;
  std::vector<std::string> networks;
  SetVideoPresenter([&](std::string_view network, std::function<void(bool)> done) {
    networks.emplace_back(network);
    open.push_back(std::move(done));
  });
  auto note = Note();
  AdMob::SetRewardHandler([note] { note("reward"); });
  AdMob::SetCloseHandler([note] { note("close"); });
  AdMob::Get().Initialize("a");
  AdMob::Get().Load("u");
  AdMob::Get().Show();
  Vidmo::Get().Initialize("c");
  Vidmo::Get().Show(
      [note](VidmoShowResult r) { note("vidmo " + std::to_string(static_cast<int>(r))); });
  h.Step(3);
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(open.size(), 2u);
  open[0](false);  // closed early
  open[1](false);
  h.Step();
  EXPECT_EQ(networks, (std::vector<std::string>{"AdMob", "Vidmo"}));
  EXPECT_EQ(log, (std::vector<std::string>{"4 close", "4 vidmo 1"}));
}

TEST_F(ServicesTest, ShareReportsInTheFrameLoop) {
  auto note = Note();
  auto receiver = [note](ShareResult r) { note(r == ShareResult::Done ? "done" : "cancelled"); };
  // Desktop without a video subsystem: no clipboard, so cancelled.
  Share::Get().Post("no clipboard", "", receiver);
  h.Step();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  Share::Get().Post("Paw Strike!\nhttps://www.velquin.example/", "Social.png", receiver);
  h.Step();
  char* clip = SDL_GetClipboardText();
  EXPECT_STREQ(clip, "Paw Strike!\nhttps://www.velquin.example/");
  SDL_free(clip);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);

  auto& scripted = test::ScriptedShare::Install();
  scripted.result = ShareResult::Cancelled;
  Share::Get().Post("text", "Social.png", receiver);
  Share::Get().Post("no result wanted", "", nullptr);
  EXPECT_EQ(log.size(), 2u);
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"1 cancelled", "2 done", "3 cancelled"}));
  ASSERT_EQ(scripted.posts.size(), 2u);
  EXPECT_EQ(scripted.posts[0].picture_path, "Social.png");
}

TEST_F(ServicesTest, AnalyticsAppendsJsonLinesToTheDataFolder) {
  Analytics::Get().LogSelectContent("Gamge", "Android", 0);
  Analytics::Get().LogSelectContent("Title", "Android \"x\"", 12);
  std::ifstream in(Files::Path("analytics.log"));
  std::vector<Json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "select_content");
  EXPECT_EQ(lines[0]["content_type"], "Gamge");
  EXPECT_EQ(lines[1]["item_name"], "Android \"x\"");
  EXPECT_EQ(lines[1]["value"], 12);
  EXPECT_TRUE(lines[1]["time"].is_string());

  auto& scripted = test::ScriptedAnalytics::Install();
  Analytics::Get().LogSelectContent("Shop", "Android", 0);
  ASSERT_EQ(scripted.events.size(), 1u);
  EXPECT_EQ(scripted.events[0].content_type, "Shop");
}

// Something planted as the log is never written through and never holds the game up: a
// link out of the data folder, a FIFO that nobody reads, one that somebody does.
TEST_F(ServicesTest, AnalyticsAppendsOnlyToARegularFileOfItsOwn) {
  test::TempDir outside;
  outside.Write("victim", "keep me");
  const std::string log_file = Files::Path("analytics.log");
  int reader = -1;
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a link out of the data folder",
       [&] { ASSERT_EQ(::symlink(outside.File("victim").c_str(), log_file.c_str()), 0); }},
      {"a FIFO nobody reads", [&] { ASSERT_EQ(::mkfifo(log_file.c_str(), 0600), 0); }},
      {"a FIFO somebody reads",
       [&] {
         ASSERT_EQ(::mkfifo(log_file.c_str(), 0600), 0);
         reader = ::open(log_file.c_str(), O_RDONLY | O_NONBLOCK);
         ASSERT_GE(reader, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(log_file);
    c.plant();
    Analytics::Get().LogSelectContent("Gamge", "Android", 0);
    std::ifstream in(outside.File("victim"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    if (reader >= 0) {
      char byte;
      EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the FIFO";
      ::close(reader);
      reader = -1;
    }
  }
}

}  // namespace
}  // namespace ps

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/localize.h"
#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/scene/reflect.h"
#include "platform/scene/world.h"
#include "support/harness.h"
#include "support/scripted_services.h"

namespace ps {
namespace {

using LT = Localize;
using N = Localize::RewardNetwork;

// Stands in for the title's bonus dialog: records what reaches its three receivers.
class BonusDialogProbe : public Component {
 public:
  std::vector<std::string> calls;
  // The call carries no result, so the outcome is read from the static flag, which has to be set
  // before the call.
  void AdMobRewardCollBack() {
    calls.push_back(Params::AdMobRewardCompletet ? "admob granted" : "admob nothing");
  }
  void onAppLovinEventReceived(const std::string& text) { calls.push_back("applovin " + text); }
  void VidmoAdsCallbak(int result) { calls.push_back("vidmo " + std::to_string(result)); }
  // Registers the receivers under their names as text. The odd spellings are part of those names
  // and must stay as they are.
  static void Describe(TypeBuilder<BonusDialogProbe>& t) {
    t.Method("AdMobRewardCollBack", &BonusDialogProbe::AdMobRewardCollBack)
        .Method("onAppLovinEventReceived", &BonusDialogProbe::onAppLovinEventReceived)
        .Method("VidmoAdsCallbak", &BonusDialogProbe::VidmoAdsCallbak);
  }
};
void RegisterTestTypes(Registry& r) { r.AddComponent<BonusDialogProbe>("BonusDialogProbe"); }

// The three networks as scripted stand-ins, and the counters of one language.
class RewardAdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::DeleteAll();
    Clock::SetFixed(Clock::Make(2024, 5, 17, 9, 0));
    LT::Language = LT::Sp;
    admob = &test::ScriptedAdMob::Install();
    applovin = &test::ScriptedAppLovin::Install();
    vidmo = &test::ScriptedVidmo::Install();
  }
  void TearDown() override {
    Clock::SetSource({});
    test::ResetStatics();
    Prefs::DeleteAll();
  }
  // Sets the caps of the fixture's display language only; the other languages keep theirs.
  void Caps(int a, int b, int c) {
    LT::RewardAdAdMobMax[LT::Sp] = a;
    LT::RewardAdAppLovinMax[LT::Sp] = b;
    LT::RewardAdVidmoMax[LT::Sp] = c;
  }
  // Which networks have a video ready.
  void Ready(bool a, bool b, bool c) { test::SetVideosReady(*admob, *applovin, *vidmo, a, b, c); }
  static std::array<int, 3> Counts() {
    return {LT::RewardAdAdMobCount, LT::RewardAdAppLovinCount, LT::RewardAdVidmoCount};
  }
  static std::array<int, 3> SavedCounts() {
    // The default -1 marks a key that was not written, which a saved 0 could not show.
    return {Prefs::GetInt("RewardAdAdMobCount", -1), Prefs::GetInt("RewardAdAppLovinCount", -1),
            Prefs::GetInt("RewardAdVidmoCount", -1)};
  }

  test::ScriptedAdMob* admob = nullptr;
  test::ScriptedAppLovin* applovin = nullptr;
  test::ScriptedVidmo* vidmo = nullptr;
};

TEST_F(RewardAdTest, CountTestsAgainstTheLanguagesCap) {
  struct Case {
    int cap, count;
    bool under;
  };
  // A cap of 0 sets no limit in this test, so even a count of 50 passes. Otherwise the count must
  // be below the cap: with cap 2, count 1 passes and 2 does not.
  const std::vector<Case> cases = {{0, 0, true},  {0, 50, true}, {2, 0, true},  {2, 1, true},
                                   {2, 2, false}, {2, 3, false}, {1, 1, false}, {9, 8, true}};
  struct Network {
    int* count;
    LT::IntTable* cap;
    bool (*check)();
  };
  const Network networks[] = {
      {&LT::RewardAdAdMobCount, &LT::RewardAdAdMobMax, &LT::CheckAdMobCount},
      {&LT::RewardAdAppLovinCount, &LT::RewardAdAppLovinMax, &LT::CheckAppLovinCount},
      {&LT::RewardAdVidmoCount, &LT::RewardAdVidmoMax, &LT::CheckVidmoCount}};
  for (const Network& n : networks) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.cap) + " " + std::to_string(c.count));
      // The other languages get 5 so that reading the wrong entry shows: cap 1 with count 1 must
      // fail, but would pass against 5.
      n.cap->fill(5);
      (*n.cap)[LT::Sp] = c.cap;  // only the display language's cap counts
      *n.count = c.count;
      EXPECT_EQ(n.check(), c.under);
    }
  }
}

TEST_F(RewardAdTest, CountingAVideoSavesTodayAndTheNewCount) {
  LT::SetAdMobCount();
  LT::SetAdMobCount();
  LT::SetVidmoCount();
  EXPECT_EQ(Counts(), (std::array<int, 3>{2, 0, 1}));
  // The second network has not counted yet, so its key is still missing. Each network saves its
  // own count and date.
  EXPECT_EQ(SavedCounts(), (std::array<int, 3>{2, -1, 1}));
  EXPECT_EQ(Prefs::GetString("RewardAdAdMobDate"), "20240517");
  EXPECT_EQ(Prefs::GetString("RewardAdVidmoDate"), "20240517");
  EXPECT_FALSE(Prefs::HasKey("RewardAdAppLovinDate"));
  LT::SetAppLovinCount();
  EXPECT_EQ(Prefs::GetString("RewardAdAppLovinDate"), "20240517");
  EXPECT_EQ(Prefs::GetInt("RewardAdAppLovinCount"), 1);
}

TEST_F(RewardAdTest, CheckAllCountLoadsAndResets) {
  struct Case {
    const char* name;
    std::array<int, 3> caps, saved;
    bool today;  // the saved counts are of today (else of yesterday)
    std::array<bool, 3> ready;
    std::array<int, 3> expected;
  };
  // Saved counts of another day become 0. Today's counts stay only while some network is both
  // ready and under its cap; otherwise all three start again. With caps 2, 1, 2 and counts 2, 0,
  // 0, the two open networks do not help when only the first is ready. Unlike in the count test, a
  // cap of 0 counts as reached here, so it cannot keep the counts by itself.
  const std::vector<Case> cases = {
      {"all at the built-in caps", {2, 1, 2}, {2, 1, 2}, true, {true, true, true}, {0, 0, 0}},
      {"one under its cap", {2, 1, 2}, {2, 0, 2}, true, {true, true, true}, {2, 0, 2}},
      {"caps of 0 count as reached", {0, 1, 1}, {5, 1, 1}, true, {true, true, true}, {0, 0, 0}},
      {"a cap of 0 with others open", {0, 1, 1}, {5, 0, 1}, true, {true, true, true}, {5, 0, 1}},
      {"only the capped one ready", {2, 1, 2}, {2, 0, 0}, true, {true, false, false}, {0, 0, 0}},
      {"none ready", {2, 1, 2}, {1, 0, 0}, true, {false, false, false}, {0, 0, 0}},
      {"a ready one under its cap", {2, 1, 2}, {2, 0, 1}, true, {true, false, true}, {2, 0, 1}},
      {"yesterday's counts", {2, 1, 2}, {1, 1, 1}, false, {true, true, true}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::DeleteAll();
    Caps(c.caps[0], c.caps[1], c.caps[2]);
    Ready(c.ready[0], c.ready[1], c.ready[2]);
    const char* day = c.today ? "20240517" : "20240516";
    const char* keys[] = {"RewardAdAdMob", "RewardAdAppLovin", "RewardAdVidmo"};
    for (int i = 0; i < 3; ++i) {
      Prefs::SetInt(std::string(keys[i]) + "Count", c.saved[i]);
      Prefs::SetString(std::string(keys[i]) + "Date", day);
    }
    // No case expects 7, so a count that is not loaded from Prefs stands out.
    LT::RewardAdAdMobCount = LT::RewardAdAppLovinCount = LT::RewardAdVidmoCount = 7;
    LT::CheckAllCount();
    EXPECT_EQ(Counts(), c.expected);
    // The result is also written back, so memory and Prefs agree after a reset as well as after a
    // plain load.
    EXPECT_EQ(SavedCounts(), c.expected);
    EXPECT_EQ(Prefs::GetString("RewardAdAdMobDate"), day);  // dates change only by counting
  }
}

TEST_F(RewardAdTest, SixthVideoOfTheDayAfterEveryNetworkReachedItsCap) {
  Caps(2, 1, 2);
  Ready(true, true, true);
  LT::CheckAllCount();  // nothing saved yet: all 0
  EXPECT_EQ(Counts(), (std::array<int, 3>{0, 0, 0}));
  // Two, one and two videos make five, which brings each network exactly to its cap. The check
  // after them resets the counts, and that opens the networks for the sixth.
  for (auto count : {&LT::SetAdMobCount, &LT::SetAdMobCount, &LT::SetAppLovinCount,
                     &LT::SetVidmoCount, &LT::SetVidmoCount})
    count();
  EXPECT_FALSE(LT::AdMobAvailable() || LT::AppLovinAvailable() || LT::VidmoAvailable());
  LT::CheckAllCount();
  EXPECT_EQ(SavedCounts(), (std::array<int, 3>{0, 0, 0}));
  EXPECT_TRUE(LT::AdMobAvailable() && LT::AppLovinAvailable() && LT::VidmoAvailable());

  // A damaged saved count reads as 0.
  Prefs::SetInt("RewardAdVidmoCount", -4);
  LT::CheckAllCount();
  EXPECT_EQ(LT::RewardAdVidmoCount, 0);
}

TEST_F(RewardAdTest, AvailableNeedsTheCountTestAndReadiness) {
  Caps(1, 1, 1);
  // The counts of 0 are under the caps of 1, so readiness alone is what fails here.
  EXPECT_FALSE(LT::AdMobAvailable() || LT::AppLovinAvailable() || LT::VidmoAvailable());
  vidmo->Initialize("game");
  vidmo->ready = false;
  EXPECT_FALSE(LT::VidmoAvailable());  // initialised, nothing to show
  Ready(true, true, true);
  EXPECT_TRUE(LT::AdMobAvailable() && LT::AppLovinAvailable() && LT::VidmoAvailable());
  // Only this network reaches its cap, and the others must stay available although all three are
  // still ready.
  LT::RewardAdAppLovinCount = 1;
  EXPECT_FALSE(LT::AppLovinAvailable());
  EXPECT_TRUE(LT::AdMobAvailable());
}

TEST(RewardAdOrderTest, SixTryOrders) {
  const std::vector<std::pair<LT::RewardAdCompanyType, std::array<N, 3>>> cases = {
      {LT::AdMob_AppLovin_VidmoAds, {N::AdMob, N::AppLovin, N::Vidmo}},
      {LT::AdMob_VidmoAds_AppLovin, {N::AdMob, N::Vidmo, N::AppLovin}},
      {LT::AppLovin_AdMob_VidmoAds, {N::AppLovin, N::AdMob, N::Vidmo}},
      {LT::AppLovin_VidmoAds_AdMob, {N::AppLovin, N::Vidmo, N::AdMob}},
      {LT::VidmoAds_AdMob_AppLovin, {N::Vidmo, N::AdMob, N::AppLovin}},
      {LT::VidmoAds_AppLovin_AdMob, {N::Vidmo, N::AppLovin, N::AdMob}},
  };
  // Each enumerator's name spells its order. Comparing the whole array also catches a swap of the
  // second and third choice.
  for (const auto& [type, order] : cases) EXPECT_EQ(LT::RewardAdOrder(type), order) << type;
}

// ---- Results of the first network reach the bonus dialog ----

class RewardRoutingTest : public RewardAdTest {
 protected:
  void SetUp() override {
    RewardAdTest::SetUp();
    h.world().CreateObject("Params")->Add<Params>();  // initialises and loads the first network
  }
  BonusDialogProbe* OpenDialog() {
    // Results are routed by this object name. A probe on an object named without the suffix
    // receives nothing, as the close test shows.
    return h.world().CreateObject("DialogPresent(Clone)")->Add<BonusDialogProbe>();
  }
  // What the bonus dialog's first-network player does.
  void PlayAdMob(bool watched) {
    // Cleared before each video so that a grant from an earlier one cannot pass for this one's.
    // The outcome is scripted before Show, and the call list is emptied to hold only what this
    // video causes.
    Params::AdMobRewardCompletet = false;
    admob->watched = watched;
    admob->calls.clear();
    Params::AdMobRewardVideo().Show();
    h.Step(2);
  }

  // Built together with the fixture, before SetUp runs. The probe's type is handed over here so
  // that the world knows it.
  test::Harness h{{.test_types = RegisterTestTypes}};
};

TEST_F(RewardRoutingTest, CloseReachesTheDialogAndTheNextVideoLoads) {
  const std::string unit = Params::AdMobRewordId();
  EXPECT_EQ(admob->calls,
            (std::vector<std::string>{"Initialize " + Params::AdMobAppId(), "Load " + unit}));
  BonusDialogProbe* dialog = OpenDialog();
  struct Case {
    bool watched;
    const char* received;
  };
  // The dialog hears of the close in both cases; only the flag tells a watched video from one
  // broken off.
  for (const Case& c : {Case{true, "admob granted"}, Case{false, "admob nothing"}}) {
    SCOPED_TRACE(c.received);
    dialog->calls.clear();
    PlayAdMob(c.watched);
    EXPECT_EQ(dialog->calls, std::vector<std::string>{c.received});
    EXPECT_EQ(Params::AdMobRewardCompletet, c.watched);
    EXPECT_EQ(admob->calls, (std::vector<std::string>{"Show", "Load " + unit}));
    EXPECT_TRUE(Params::AdMobRewardVideo().IsLoaded());
  }

  // No bonus dialog: nothing is granted anywhere, the next video still loads.
  h.world().Destroy(&dialog->object());
  BonusDialogProbe* other = h.world().CreateObject("DialogPresent")->Add<BonusDialogProbe>();
  // Lets the destruction take effect before the next video plays.
  h.Step(1);
  PlayAdMob(true);
  EXPECT_TRUE(other->calls.empty());
  EXPECT_EQ(admob->calls, (std::vector<std::string>{"Show", "Load " + unit}));
  EXPECT_TRUE(Params::AdMobRewardVideo().IsLoaded());
}

TEST_F(RewardRoutingTest, HandlersAreRegisteredOncePerProcess) {
  h.world().CreateObject("Params again")->Add<Params>();
  BonusDialogProbe* dialog = OpenDialog();
  PlayAdMob(true);
  // A second registration by the second Params would deliver the result twice, and the list would
  // hold two entries.
  EXPECT_EQ(dialog->calls, std::vector<std::string>{"admob granted"});
}

TEST_F(RewardRoutingTest, VideoBonusCheckSetsUpTheSecondNetworkForTheDialog) {
  Caps(2, 1, 2);
  LT::VelquinDatAdBonus.fill(2);
  BonusDialogProbe* dialog = OpenDialog();
  EXPECT_EQ(Params::CheckPresentMovieType(), Params::PresentType::Ad);
  EXPECT_EQ(applovin->calls,
            (std::vector<std::string>{"Initialize " + Settings::Get("applovin_sdk_key"),
                                      "PreloadRewarded"}));
  // The loaded event reaches the dialog's text receiver in the step after the check, not during
  // the check itself.
  h.Step(1);
  EXPECT_EQ(dialog->calls, std::vector<std::string>{"applovin LOADEDREWARDED"});

  // With every network capped or not ready, the counts start again.
  LT::SetAdMobCount();
  LT::SetAdMobCount();
  admob->load_succeeds = false;
  admob->Load("unit");
  applovin->preload_succeeds = false;
  vidmo->ready = false;
  EXPECT_EQ(Params::CheckPresentMovieType(), Params::PresentType::Non);
  EXPECT_EQ(SavedCounts(), (std::array<int, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace ps

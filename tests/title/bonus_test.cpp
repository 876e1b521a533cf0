// The bonus offers of the title played headless with scripted video networks and a scripted
// share: the offer dialog on its own (try orders, results, amounts, the lock), then the whole
// title scene (the bonus buttons, the day caps, the share and review bonuses, the review
// request).
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "battle/dialog.h"
#include "core/localize.h"
#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/base/format.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"
#include "support/scripted_services.h"
#include "title/dialog_present.h"
#include "title/dialog_review.h"
#include "title/title_fixture.h"
#include "title/ui_title_button_present.h"

namespace ps {
namespace {

using Kind = Params::PresentType;
using LT = Localize;

// Copies made from a prefab carry "(Clone)" in their names, and lookups compare the full name.
constexpr const char* kOffer = "DialogPresent(Clone)";
constexpr const char* kReceived = "DialogPresentGet(Clone)";
constexpr const char* kPresentButton = "UiTitleButtonPresent(Clone)";
constexpr const char* kMovieButton = "UiTitleButtonPresentMovie(Clone)";
// What the fixtures' store_web_base and store_app_id settings come to when a store page is opened.
constexpr const char* kStorePage = "https://store.example/apps/details?id=com.example.paws";

// The scripted networks and share of one test, and what they were asked to show.
struct Services {
  // Empty until Install, which each fixture calls in its SetUp, so no calls are carried over from
  // an earlier test.
  test::ScriptedAdMob* admob = nullptr;
  test::ScriptedAppLovin* applovin = nullptr;
  test::ScriptedVidmo* vidmo = nullptr;
  test::ScriptedShare* share = nullptr;

  void Install() {
    admob = &test::ScriptedAdMob::Install();
    applovin = &test::ScriptedAppLovin::Install();
    vidmo = &test::ScriptedVidmo::Install();
    share = &test::ScriptedShare::Install();
  }
  // Which networks have a video ready now.
  void Ready(bool first, bool second, bool third) {
    test::SetVideosReady(*admob, *applovin, *vidmo, first, second, third);
  }
  static int Count(const std::vector<std::string>& calls, const std::string& call) {
    // Counts exact matches, so "Show" does not count "ShowRewarded".
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
  // The videos shown so far, per network.
  std::array<int, 3> Shows() const {
    // Same order as kNames in ShownSince and as the `ready` arrays: AdMob, AppLovin, Vidmo.
    return {Count(admob->calls, "Show"), Count(applovin->calls, "ShowRewarded"),
            Count(vidmo->calls, "Show")};
  }
  // The one network whose show count rose since `before`, or "none" / "several".
  std::string ShownSince(const std::array<int, 3>& before) const {
    static const char* kNames[] = {"AdMob", "AppLovin", "Vidmo"};
    const std::array<int, 3> now = Shows();
    std::string shown = "none";
    // From {1, 0, 0} to {1, 0, 1} gives "Vidmo"; to {2, 0, 1} gives "several". Two shows by one
    // network still give its name alone, since only a change is looked for.
    for (size_t i = 0; i < 3; ++i)
      if (now[i] != before[i]) shown = shown == "none" ? kNames[i] : "several";
    return shown;
  }
};

std::string TextOf(Object& dialog, const std::string& path) {
  Object* o = dialog.Find(path);
  Text* t = o ? o->Get<Text>() : nullptr;
  // A missing object or text gives a message with the path, so a comparison fails readably instead
  // of crashing.
  return t ? t->text : "<no text at " + path + ">";
}

// ---- The offer dialog on its own ----

class BonusDialogTest : public test::TitleDialogTest {
 protected:
  void SetUp() override {
    Prefs::DeleteAll();
    // Ten o'clock on 3 March 2024: the hour stamp is "2024030310" and the day stamp "20240303" in
    // the tests below.
    Clock::SetFixed(Clock::Make(2024, 3, 3, 10, 0));
    Settings::Set("network", "on");
    Settings::Set("store_web_base", "https://store.example/apps/");
    Settings::Set("store_app_id", "com.example.paws");
    Device::ClearOpenedUrls();
    // Loads the built-in data again, so amounts and try orders that an earlier test changed in the
    // tables do not carry over.
    ASSERT_TRUE(LT::SetVelquinDat(LT::DefaultServerDat));
    LT::Language = LT::En;
    net.Install();
    // The wiring the title scene's Params makes at its start: the first network's events
    // and the second network's receiver.
    Params::UseAdNetworks();
    Params::VideoHooks().AdMobStartUp("app", "unit", true);
    Params::VideoHooks().AppLovinSetUp(kOffer);
  }
  void TearDown() override {
    Settings::Reset();
    Clock::SetSource({});
  }
  // The offer of one kind, opened as a bonus button opens it, past its pop-in.
  Object* OpenOffer(Kind kind) {
    // The kind must be set before the dialog opens: Open gets only the template, and the dialog
    // takes its kind from Params.
    Params::PresentConfirmType = kind;
    return Open(DialogPresent::kTemplate);
  }
  Object* Find(const char* name) {
    // Looks at the canvas's direct children only and returns the first of that name.
    for (Object* c : Canvas()->Children())
      if (c->Name() == name) return c;
    return nullptr;
  }
  int CountOf(const char* name) {
    // Counts the copies, so a dialog or button made twice is noticed where Find would hide it.
    int n = 0;
    for (Object* c : Canvas()->Children()) n += c->Name() == name;
    return n;
  }
  DialogPresent* Offer() {
    Object* o = Find(kOffer);
    return o ? o->Get<DialogPresent>() : nullptr;
  }
  // A tap on the offer's video button, the results in the next frame, then the close.
  void WatchFromOffer(Object& offer) {
    // If the button takes no tap, only this helper ends; the test that called it goes on.
    ASSERT_TRUE(Tap(offer, "Line/ButtonMovie"));
    h.Step();
    h.StepSeconds(0.5);
  }

  Services net;
};

// Each try order, with every network ready, with the first of the order not ready, and with
// only the last of the order ready.
struct OrderCase {
  // One try order with one state of the networks, and the network expected to show.
  LT::RewardAdCompanyType order;
  std::array<bool, 3> ready;  // AdMob, AppLovin, Vidmo
  const char* shown;
  std::string name;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// Six orders with three states each make 18 cases. For the order AdMob, Vidmo, AppLovin: all ready
// expects AdMob, AdMob not ready expects Vidmo, and only the last ready expects AppLovin. The
// expectation comes from RewardAdOrder itself, so these cases test that the offer follows that
// order, not the order's own table. kOrders only names the cases and must keep the enum's
// numbering.
std::vector<OrderCase> OrderCases() {
  static const char* kNames[] = {"AdMob", "AppLovin", "Vidmo"};
  static const char* kOrders[] = {"AdMob_AppLovin_VidmoAds", "AdMob_VidmoAds_AppLovin",
                                  "AppLovin_AdMob_VidmoAds", "AppLovin_VidmoAds_AdMob",
                                  "VidmoAds_AdMob_AppLovin", "VidmoAds_AppLovin_AdMob"};
  std::vector<OrderCase> cases;
  for (int o = 0; o < 6; ++o) {
    const auto order = static_cast<LT::RewardAdCompanyType>(o);
    const auto seq = LT::RewardAdOrder(order);
    // Turns a place in the order into the network's index, as `ready` and kNames use it.
    auto idx = [&](int k) { return static_cast<size_t>(seq[static_cast<size_t>(k)]); };
    std::array<bool, 3> all{true, true, true}, first_not{true, true, true}, last_only{};
    first_not[idx(0)] = false;
    last_only[idx(2)] = true;
    cases.push_back({order, all, kNames[idx(0)], std::string(kOrders[o]) + "_AllReady"});
    cases.push_back({order, first_not, kNames[idx(1)], std::string(kOrders[o]) + "_FirstNotReady"});
    cases.push_back({order, last_only, kNames[idx(2)], std::string(kOrders[o]) + "_OnlyLastReady"});
  }
  return cases;
}

class BonusTryOrderTest : public BonusDialogTest,
                          public ::testing::WithParamInterface<OrderCase> {};

// Checks the choice by the rise in show counts, then the counts saved with it.
TEST_P(BonusTryOrderTest, TheVideoComesFromTheFirstNetworkOfTheOrderThatCanShowOne) {
  const OrderCase& c = GetParam();
  // English is the language SetUp chose, so its entry is the one the offer reads.
  LT::RewardAdCompany[LT::En] = c.order;
  net.Ready(c.ready[0], c.ready[1], c.ready[2]);
  Object* offer = OpenOffer(Kind::Ad);
  const auto before = net.Shows();
  ASSERT_TRUE(Tap(*offer, "Line/ButtonMovie"));
  EXPECT_EQ(net.ShownSince(before), c.shown);
  // Counted as it was shown: the hour, the hour's count, the network's day count.
  EXPECT_EQ(Prefs::GetString("AdHour"), "2024030310");
  EXPECT_EQ(Prefs::GetInt("AdHourCount"), 1);
  // The shown name is part of the key, for example "RewardAdAdMobCount".
  const std::string key = std::string("RewardAd") + c.shown + "Count";
  EXPECT_EQ(Prefs::GetInt(key), 1) << key;
  EXPECT_EQ(Prefs::GetString(std::string("RewardAd") + c.shown + "Date"), "20240303");
  EXPECT_EQ(Clicks(), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, BonusTryOrderTest, ::testing::ValuesIn(OrderCases()),
                         [](const ::testing::TestParamInfo<OrderCase>& i) { return i.param.name; });

// What each network's report does to the offer.
struct ResultCase {
  // One ending of a video. Only the fields of the network in `network` matter, because the others
  // have no video ready.
  const char* name;
  int network;  // 0 AdMob, 1 AppLovin, 2 Vidmo: the only one ready
  bool watched = true;
  bool close_first = false;
  std::vector<std::string> events;  // the second network's events of the show
  VidmoShowResult vidmo = VidmoShowResult::Finished;
  enum Outcome { Grant, Refuse, Ignored } outcome;
};
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

// AdMob decides at its close, so a reward that comes after it is too late. For AppLovin the
// HIDDENREWARDED event grants, with or without an approval and whatever the order, and a second
// one adds nothing. Vidmo grants on Finished alone.
const ResultCase kResultCases[] = {
    {"AdMobRewardThenClose", 0, true, false, {}, {}, ResultCase::Grant},
    {"AdMobClosedWithoutReward", 0, false, false, {}, {}, ResultCase::Refuse},
    {"AdMobCloseBeforeReward", 0, true, true, {}, {}, ResultCase::Refuse},
    {"AppLovinApprovedThenHidden", 1, true, false,
     {"DISPLAYEDREWARDED", "REWARDAPPROVEDINFO", "HIDDENREWARDED"}, {}, ResultCase::Grant},
    {"AppLovinHiddenWithoutApproval", 1, true, false, {"DISPLAYEDREWARDED", "HIDDENREWARDED"}, {},
     ResultCase::Grant},
    {"AppLovinHiddenBeforeApproval", 1, true, false, {"HIDDENREWARDED", "REWARDAPPROVEDINFO"}, {},
     ResultCase::Grant},
    {"AppLovinHiddenTwice", 1, true, false, {"HIDDENREWARDED", "HIDDENREWARDED"}, {},
     ResultCase::Grant},
    {"AppLovinLoadEventsOnly", 1, true, false, {"LOADEDREWARDED", "LOADREWARDEDFAILED"}, {},
     ResultCase::Ignored},
    {"VidmoFinished", 2, true, false, {}, VidmoShowResult::Finished, ResultCase::Grant},
    {"VidmoSkipped", 2, true, false, {}, VidmoShowResult::Skipped, ResultCase::Refuse},
    {"VidmoFailed", 2, true, false, {}, VidmoShowResult::Failed, ResultCase::Refuse},
};

class BonusResultTest : public BonusDialogTest, public ::testing::WithParamInterface<ResultCase> {};

// Runs one ending through an open offer, then looks at the dialogs, the coins and the counts. The
// count of the hour rises whatever the ending.
TEST_P(BonusResultTest, AFinishedVideoGrantsOnceAndAnyOtherEndGrantsNothing) {
  const ResultCase& c = GetParam();
  net.Ready(c.network == 0, c.network == 1, c.network == 2);
  net.admob->watched = c.watched;
  net.admob->close_first = c.close_first;
  // Cases without events keep the ones the scripted network starts with.
  if (!c.events.empty()) net.applovin->show_events = c.events;
  net.vidmo->show_result = c.vidmo;
  Object* offer = OpenOffer(Kind::Ad);
  // The handle turns false once the dialog is destroyed; the plain pointer must not be used after
  // the close.
  Handle<Object> offer_h(offer);
  const int coins = DialogPresent::PresentCoins(Kind::Ad);
  ASSERT_EQ(coins, 25) << "level 0, two videos an hour";

  WatchFromOffer(*offer);
  h.StepSeconds(1);  // late reports change nothing
  switch (c.outcome) {
    case ResultCase::Grant:
      EXPECT_FALSE(offer_h) << "closed and gone";
      EXPECT_EQ(CountOf(kReceived), 1);
      EXPECT_EQ(Params::PresentConfirmType, Kind::Ad);
      EXPECT_EQ(Params::CoinCount, coins) << "credited once";
      EXPECT_EQ(CountOf(kMovieButton), 0) << "the received dialog puts the buttons back";
      break;
    case ResultCase::Refuse:
      EXPECT_FALSE(offer_h);
      EXPECT_EQ(CountOf(kReceived), 0);
      EXPECT_EQ(Params::CoinCount, 0);
      // The refused video used one of the hour's two, so the button is due again.
      EXPECT_EQ(CountOf(kMovieButton), 1) << "one video more is allowed in this hour";
      break;
    case ResultCase::Ignored:
      ASSERT_TRUE(offer_h) << "still waiting";
      EXPECT_FALSE(offer_h->Get<DialogPresent>()->IsClosing());
      EXPECT_EQ(Params::CoinCount, 0);
      break;
  }
  // A refused video stays counted.
  EXPECT_EQ(Prefs::GetInt("AdHourCount"), 1);
  EXPECT_EQ(Clicks(), 1) << "the refusing results play no effect";
}

INSTANTIATE_TEST_SUITE_P(Reports, BonusResultTest, ::testing::ValuesIn(kResultCases),
                         [](const ::testing::TestParamInfo<ResultCase>& i) {
                           return std::string(i.param.name);
                         });

// The reward flag outlives the offer it came too late for. A second, skipped video shows that the
// stale flag pays nothing.
TEST_F(BonusDialogTest, AFirstNetworkRewardAfterItsCloseGrantsNothingLaterEither) {
  net.Ready(true, false, false);
  net.admob->close_first = true;
  WatchFromOffer(*OpenOffer(Kind::Ad));
  EXPECT_EQ(Find(kOffer), nullptr);
  EXPECT_TRUE(Params::AdMobRewardCompletet) << "the late reward came";
  // The next offer clears it before its video, so it cannot grant a skipped one.
  net.admob->close_first = false;
  net.admob->watched = false;
  // The refused offer put this button back. It is removed because the next offer is opened
  // directly, not by a press that would take the button away.
  h.world().DestroyNow(Find(kMovieButton));
  WatchFromOffer(*OpenOffer(Kind::Ad));
  EXPECT_EQ(CountOf(kReceived), 0);
  EXPECT_EQ(Params::CoinCount, 0);
}

// The networks are ready when the offer opens and empty when the button is pressed, which reaches
// the path where no network takes the video.
TEST_F(BonusDialogTest, WhenNoNetworkShowsAVideoTheOfferCanBeCancelledAgain) {
  net.Ready(true, true, true);
  Object* offer = OpenOffer(Kind::Ad);
  Handle<Object> offer_h(offer);
  // The networks ran dry after the offer opened.
  net.Ready(false, false, false);
  const auto before = net.Shows();
  ASSERT_TRUE(Tap(*offer, "Line/ButtonMovie"));
  EXPECT_EQ(net.ShownSince(before), "none");
  EXPECT_EQ(Clicks(), 1) << "the click plays all the same";
  EXPECT_FALSE(Prefs::HasKey("AdHourCount")) << "nothing was shown, nothing counted";
  // IsTwitter is the lock for the video and the review as well as for the share.
  EXPECT_FALSE(Offer()->IsTwitter) << "the lock is released";
  Back();
  EXPECT_TRUE(Offer()->IsClosing()) << "the back key works again";
  h.StepSeconds(0.5);
  EXPECT_FALSE(offer_h);
  EXPECT_EQ(CountOf(kMovieButton), 0) << "no network is ready: no video button";
}

TEST_F(BonusDialogTest, AFirstNetworkCloseWithNoOfferOpenGrantsNothingAndLoadsTheNextVideo) {
  net.Ready(true, false, false);
  Object* offer = OpenOffer(Kind::Ad);
  // Called directly and without a step, so the network's reports have not been delivered when the
  // offer is destroyed.
  offer->Get<DialogPresent>()->OnClickMovie();
  h.world().DestroyNow(offer);  // the reports are still queued
  // Cleared so that only what the close itself asks for is left: one load of the next video.
  net.admob->calls.clear();
  h.Step(3);
  EXPECT_EQ(CountOf(kReceived), 0);
  EXPECT_EQ(Params::CoinCount, 0);
  EXPECT_EQ(net.admob->calls, std::vector<std::string>{"Load " + Params::AdMobRewordId()});
  EXPECT_TRUE(net.admob->IsLoaded());
}

// Holds the lock with the review's five-second wait, tries each other way to act, and then lets
// the wait run out.
TEST_F(BonusDialogTest, WhileAnActionRunsCancelTheBackKeyAndEveryActionAreRefused) {
  Object* offer = OpenOffer(Kind::Review);
  DialogPresent* d = offer->Get<DialogPresent>();
  ASSERT_TRUE(Tap(*offer, "Line/ButtonReview"));
  ASSERT_EQ(Device::OpenedUrls(), std::vector<std::string>{kStorePage}) << "recorded, not opened";
  ASSERT_TRUE(d->IsTwitter);
  h.Step();
  // Videos are made ready so that only the lock can be what stops OnClickMovie.
  net.Ready(true, true, true);
  const auto before = net.Shows();
  // Tap is true although nothing happens: the button still takes the click, and its handler
  // refuses it.
  ASSERT_TRUE(Tap(*offer, "Line/ButtonReview"));
  ASSERT_TRUE(Tap(*offer, "Line/ButtonCancel"));
  Back();
  // The video and share buttons are hidden in a review offer, so their handlers are called
  // directly.
  d->OnClickMovie();
  d->OnClickTwitter();
  d->OnClickCancel();
  // One frame and 4.5 s stay below the five seconds; the 0.6 s further down pass them.
  h.StepSeconds(4.5);
  EXPECT_FALSE(d->IsClosing());
  EXPECT_EQ(Device::OpenedUrls().size(), 1u);
  EXPECT_EQ(net.ShownSince(before), "none");
  EXPECT_TRUE(net.share->posts.empty());
  EXPECT_EQ(Clicks(), 1) << "refused presses are silent";
  EXPECT_EQ(Prefs::GetInt("ReviewRequestFinish"), 0);
  h.StepSeconds(0.6);
  EXPECT_EQ(Prefs::GetInt("ReviewRequestFinish"), 1) << "five seconds after the store page";
  EXPECT_TRUE(d->IsClosing());
  EXPECT_EQ(CountOf(kReceived), 1);
  EXPECT_EQ(Params::PresentConfirmType, Kind::Review);
  // The review bonus at level 0.
  EXPECT_EQ(Params::CoinCount, 150);
}

// Puts an error dialog over the offer; the first back key must close that one and leave the offer
// as it was.
TEST_F(BonusDialogTest, TheBackKeyCancelsOnlyWhileTheOfferIsOnTop) {
  Object* offer = OpenOffer(Kind::Ad);
  Handle<Object> above(Open("Prefabs/Ui/DialogTimeOutError"));
  Back();
  EXPECT_FALSE(Offer()->IsClosing());
  h.StepSeconds(0.5);
  ASSERT_FALSE(above);
  Back();
  EXPECT_TRUE(offer->Get<DialogPresent>()->IsClosing());
  EXPECT_EQ(Clicks(), 2) << "the error's OK, then the offer's cancel";
}

TEST_F(BonusDialogTest, CancelClosesWithoutCoinsAndPutsBackTheDueButtons) {
  // One ready network is enough for the video button to be due after the cancel.
  net.Ready(true, false, false);
  Object* offer = OpenOffer(Kind::Ad);
  EXPECT_FALSE(offer->Find("Line/ButtonTwitter")->ActiveSelf());
  EXPECT_FALSE(offer->Find("Line/ButtonReview")->ActiveSelf());
  ASSERT_TRUE(Tap(*offer, "Line/ButtonCancel"));
  EXPECT_EQ(Clicks(), 1);
  h.StepSeconds(0.5);
  EXPECT_EQ(Find(kOffer), nullptr);
  EXPECT_EQ(CountOf(kMovieButton), 1);
  EXPECT_EQ(CountOf(kPresentButton), 0) << "no review or share bonus in English";
  EXPECT_EQ(Params::CoinCount, 0);
}

// The amounts: what the offer names is what the received dialog shows and credits.
struct AmountCase {
  // The bonus kind, the player's level, the language's videos an hour, and the coins these give.
  Kind kind;
  int level;
  int per_hour;  // videos an hour in the language
  int coins;
};
// Uses letters, digits and underscores only, as GoogleTest asks of a parameter name:
// "Video_Level0_PerHour2".
std::string AmountName(const AmountCase& c) {
  const char* kind = c.kind == Kind::Ad ? "Video" : c.kind == Kind::Twitter ? "Share" : "Review";
  return std::string(kind) + "_Level" + std::to_string(c.level) + "_PerHour" +
         std::to_string(c.per_hour);
}
void PrintTo(const AmountCase& c, std::ostream* os) { *os << AmountName(c); }

// At level 0 the video amounts fit 50 shared among the hour's videos and rounded down: 50 / 2 =
// 25, 50 / 3 = 16, and no videos give 0. With two videos an hour, a share pays four times the
// video's amount and a review six times: 100, 400 and 600 at level 7. A change to the level
// amounts has to be carried over here.
const AmountCase kAmountCases[] = {
    {Kind::Ad, 0, 2, 25},        {Kind::Ad, 0, 3, 16},         {Kind::Ad, 0, 0, 0},
    {Kind::Ad, 7, 2, 100},       {Kind::Ad, 48, 2, 800},       {Kind::Twitter, 0, 2, 100},
    {Kind::Twitter, 7, 2, 400},  {Kind::Twitter, 48, 2, 3200}, {Kind::Review, 0, 2, 150},
    {Kind::Review, 7, 2, 600},   {Kind::Review, 48, 2, 4800},  {Kind::Review, 62, 2, 6000},
};

class BonusAmountTest : public BonusDialogTest, public ::testing::WithParamInterface<AmountCase> {};

// Opens the offer and the received dialog one after the other with the same Params, so both have
// to arrive at the same amount on their own.
TEST_P(BonusAmountTest, TheOfferNamesAndTheReceivedDialogCreditsTheSameCoins) {
  const AmountCase& c = GetParam();
  Params::LevelNo = c.level;
  LT::VelquinDatAdBonus[LT::En] = c.per_hour;
  const Localize::Table& offer_text = c.kind == Kind::Ad        ? LT::DialogPresentTextMovie
                                      : c.kind == Kind::Twitter ? LT::DialogPresentTextTwitter
                                                                : LT::DialogPresentTextReview;
  Object* offer = OpenOffer(c.kind);
  EXPECT_EQ(TextOf(*offer, "Line/Text"), Format(offer_text[LT::En], c.coins));
  EXPECT_EQ(TextOf(*offer, "Line/Icon/Text"), "Present");
  EXPECT_EQ(offer->Find("Line/ButtonMovie")->ActiveSelf(), c.kind == Kind::Ad);
  EXPECT_EQ(offer->Find("Line/ButtonTwitter")->ActiveSelf(), c.kind == Kind::Twitter);
  EXPECT_EQ(offer->Find("Line/ButtonReview")->ActiveSelf(), c.kind == Kind::Review);
  // Only the offer goes; PresentConfirmType stays, and the received dialog finds its kind there.
  h.world().DestroyNow(offer);

  Object* received = Open(DialogPresentGet::kTemplate);
  EXPECT_EQ(TextOf(*received, "Line/Text"), Format(LT::DialogPresentGetTextCoin[LT::En], c.coins));
  EXPECT_EQ(Params::CoinCount, c.coins) << "credited as it starts, before OK";
  // The default of -1 tells a saved 0 from a key that was not written, which matters for the case
  // that pays nothing.
  EXPECT_EQ(Prefs::GetInt("CoinCount", -1), c.coins) << "and saved";
  EXPECT_EQ(Count(AudioEvent::OneShot, "se_flash"), 1);
}

INSTANTIATE_TEST_SUITE_P(Amounts, BonusAmountTest, ::testing::ValuesIn(kAmountCases),
                         [](const ::testing::TestParamInfo<AmountCase>& i) {
                           return AmountName(i.param);
                         });

// Opens the three kinds in turn on the same Prefs, so after each one the keys still missing show
// what it did not stamp.
TEST_F(BonusDialogTest, OpeningAnOfferStampsItsKind) {
  h.world().DestroyNow(OpenOffer(Kind::Ad));
  EXPECT_FALSE(Prefs::HasKey("TwitterHour"));
  EXPECT_FALSE(Prefs::HasKey("ReviewRequestDate"));
  EXPECT_FALSE(Prefs::HasKey("AdHour")) << "a video is counted when shown, not offered";
  // The hour is stamped by the opening alone, so even a cancelled share is not offered again
  // within it.
  h.world().DestroyNow(OpenOffer(Kind::Twitter));
  EXPECT_EQ(Prefs::GetString("TwitterHour"), "2024030310");
  EXPECT_FALSE(Prefs::HasKey("TwitterDate")) << "that waits for a posted message";
  h.world().DestroyNow(OpenOffer(Kind::Review));
  EXPECT_EQ(Prefs::GetString("ReviewRequestDate"), "20240303");
}

// This dialog answers with "se_yes", not with the click of the offer, so that sound counts its
// closings.
TEST_F(BonusDialogTest, TheReceivedDialogClosesOnOkOrTheBackKeyOnlyWhenOnTop) {
  Params::PresentConfirmType = Kind::Ad;
  Object* received = Open(DialogPresentGet::kTemplate);
  Handle<Object> received_h(received);
  RawImage* backdrop = received->Find("RawImage")->Get<RawImage>();
  Handle<Object> above(Open("Prefabs/Ui/DialogTimeOutError"));
  Back();
  h.StepSeconds(0.5);
  ASSERT_FALSE(above);
  ASSERT_TRUE(received_h) << "the back key went to the dialog on top";
  Back();
  EXPECT_TRUE(received->Get<DialogPresentGet>()->IsClosing());
  EXPECT_EQ(Count(AudioEvent::OneShot, "se_yes"), 1);
  // Six frames are early in the close: the dialog still exists, so `backdrop` may be read.
  h.Step(6);
  EXPECT_LT(backdrop->color.a, 0.375f) << "its backdrop fades";
  // A second back key during the close must neither play the sound nor close again.
  Back();
  h.StepSeconds(0.5);
  EXPECT_FALSE(received_h);
  EXPECT_EQ(Count(AudioEvent::OneShot, "se_yes"), 1) << "closed once";
  EXPECT_EQ(Params::CoinCount, 25) << "credited once";
}

// ---- The whole title scene ----

class BonusTitleTest : public test::TitleFixture {
 protected:
  // Adds the store page and the scripted networks to the title fixture. The networks are installed
  // before a test's first Visit.
  void SetUp() override {
    TitleFixture::SetUp();
    Settings::Set("store_web_base", "https://store.example/apps/");
    Settings::Set("store_app_id", "com.example.paws");
    Device::ClearOpenedUrls();
    net.Install();
  }
  Object* Canvas() { return h.Find("Canvas"); }
  // Compares names of the canvas's direct children; nullptr when there is none.
  Object* Copy(const std::string& name) {
    for (Object* c : Canvas()->Children())
      if (c->Name() == name) return c;
    return nullptr;
  }
  // The first visit of the process opens without the transition and offers nothing; the
  // later ones offer what is due.
  void LaterVisit() {
    // The same call as a first visit: a test has to call Visit once before, or this one is the
    // visit that offers nothing.
    Visit();
    h.StepSeconds(0.5);  // past the buttons' and dialogs' pop-ins
  }
  void Tap(const std::string& path) {
    // The extra frame lets what the press started appear before the test looks.
    h.Tap(path);
    h.Step();
  }
  // A bonus button's press, past the offer's pop-in.
  void OpenFrom(const char* button) {
    Tap(std::string("Canvas/") + button);
    h.StepSeconds(0.5);
  }
  // One of the offer's buttons, past what follows (a result, a close, a pop-in).
  void InOffer(const char* button) {
    Tap(std::string("Canvas/") + kOffer + "/Line/" + button);
    h.StepSeconds(0.5);
  }
  void Ok() {
    Tap(std::string("Canvas/") + kReceived + "/Line/ButtonOk");
    h.StepSeconds(0.5);
  }
  // From a bonus button through its offer's action to the received dialog's OK.
  void TakeBonus(const char* button, const char* action) {
    // The ASSERTs here end only this helper, so a bonus that fails midway is reported and the test
    // carries on.
    ASSERT_NE(Copy(button), nullptr) << button;
    OpenFrom(button);
    ASSERT_NE(Copy(kOffer), nullptr);
    InOffer(action);
    ASSERT_NE(Copy(kReceived), nullptr) << "granted";
    Ok();
    ASSERT_EQ(Copy(kReceived), nullptr);
  }
  // A day and hour of March 2024; the minutes are 0.
  void SetHour(int day, int hour) { Clock::SetFixed(Clock::Make(2024, 3, day, hour, 0)); }

  Services net;
};

// Two visits in a row with nothing changed between them, so the difference is the visit itself.
TEST_F(BonusTitleTest, TheFirstVisitOffersNothingTheNextOffersTheVideo) {
  Visit();
  EXPECT_EQ(Copy(kMovieButton), nullptr);
  LaterVisit();
  ASSERT_NE(Copy(kMovieButton), nullptr);
  EXPECT_EQ(Copy(kPresentButton), nullptr) << "English has no review or share bonus";
}

TEST_F(BonusTitleTest, ABonusButtonOpensItsOfferOnceAndShrinksAway) {
  Visit();
  LaterVisit();
  // A handle, because the button destroys itself during the test.
  Handle<Object> button(Copy(kMovieButton));
  ASSERT_TRUE(button);
  Tap(std::string("Canvas/") + kMovieButton);
  ASSERT_NE(Copy(kOffer), nullptr);
  // The last child is drawn on top, so the offer covers the title's buttons.
  EXPECT_EQ(Canvas()->LastChild(), Copy(kOffer));
  EXPECT_EQ(Params::PresentConfirmType, Kind::Ad);
  // A second press while it shrinks: nothing.
  button->Get<UiTitleButtonPresentMovie>()->OnClickPresent();
  int offers = 0;
  for (Object* c : Canvas()->Children()) offers += c->Name() == kOffer;
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(h.OneShots("se_click"), 1);
  h.StepSeconds(0.35);
  EXPECT_FALSE(button) << "gone after its 0.3 s";
}

TEST_F(BonusTitleTest, WithoutANetworkABonusButtonOpensTheCommunicationErrorAndStays) {
  Visit();
  LaterVisit();
  // Switched off after the visit, since the button must already be on the title.
  Settings::Set("network", "off");
  Tap(std::string("Canvas/") + kMovieButton);
  EXPECT_NE(Copy("DialogTimeOutError(Clone)"), nullptr);
  EXPECT_EQ(Copy(kOffer), nullptr);
  EXPECT_EQ(h.OneShots("se_click"), 1);
  h.StepSeconds(0.5);
  ASSERT_NE(Copy(kMovieButton), nullptr);
  // A button that shrank would set isDestroy; this one must stay usable for another try.
  EXPECT_FALSE(Copy(kMovieButton)->Get<UiTitleButtonPresentMovie>()->isDestroy);
  // Nor does it act while a transition runs.
  Settings::Set("network", "on");
  Params::isMaskNow = true;
  Copy(kMovieButton)->Get<UiTitleButtonPresentMovie>()->OnClickPresent();
  EXPECT_EQ(Copy(kOffer), nullptr);
}

TEST_F(BonusTitleTest, TheDayCapsSpreadTheVideosAndTheHourCapsTheBonus) {
  // The built-in data file: caps 2, 1 and 2, tried first, third, second; two an hour.
  Visit();
  LaterVisit();
  std::vector<std::string> shown;
  // Takes one whole video bonus and notes which network showed it.
  auto watch = [&] {
    const auto before = net.Shows();
    TakeBonus(kMovieButton, "ButtonMovie");
    shown.push_back(net.ShownSince(before));
  };
  watch();
  ASSERT_NE(Copy(kMovieButton), nullptr) << "a second video this hour";
  watch();
  EXPECT_EQ(Copy(kMovieButton), nullptr) << "two this hour";
  LaterVisit();
  EXPECT_EQ(Copy(kMovieButton), nullptr) << "still this hour";
  // A new hour on the same day: the hour's count starts again while the networks' day counts go
  // on.
  SetHour(3, 11);
  LaterVisit();
  watch();
  watch();
  SetHour(3, 12);
  LaterVisit();
  watch();
  // Every network at its cap: the counts start again, so a video is still offered.
  ASSERT_NE(Copy(kMovieButton), nullptr);
  watch();
  // AdMob fills its cap of 2, then Vidmo its 2, then AppLovin its 1. That makes five videos; the
  // sixth finds every cap reached and starts again at AdMob. Two an hour spread them over 10, 11
  // and 12 o'clock.
  EXPECT_EQ(shown, (std::vector<std::string>{"AdMob", "AdMob", "Vidmo", "Vidmo", "AppLovin", "AdMob"}));
  EXPECT_EQ(Params::CoinCount, 6 * 25);
  // 1 and not 3: the day counts were cleared before the sixth video was counted.
  EXPECT_EQ(Prefs::GetInt("RewardAdAdMobCount"), 1);
}

// A language with the review and the share bonus, from level 2.
class BonusShareReviewTest : public BonusTitleTest {
 protected:
  void SetUp() override {
    BonusTitleTest::SetUp();
    Settings::Set("language", "es");
    // Saved to Prefs, not set in Params, because the test has not loaded the title scene yet.
    Prefs::SetInt("LevelNo", 2);
  }
};

// Follows one share from the button to the coins, then moves the clock to find when the button
// returns.
TEST_F(BonusShareReviewTest, TheShareBonusPostsTheMessageWithTheLinkAndComesBackTheNextDay) {
  Prefs::SetInt("ReviewRequestFinish", 1);  // reviewed already: the button offers the share
  Visit();
  LaterVisit();
  ASSERT_NE(Copy(kPresentButton), nullptr);
  OpenFrom(kPresentButton);
  Object* offer = Copy(kOffer);
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(Params::PresentConfirmType, Kind::Twitter);
  EXPECT_TRUE(offer->Find("Line/ButtonTwitter")->ActiveSelf());
  EXPECT_EQ(TextOf(*offer, "Line/Text"), Format(LT::DialogPresentTextTwitter[LT::Sp], 100));
  // Tap and not InOffer, which would also let the half second pass in which the bonus is granted;
  // the post is checked first.
  Tap(std::string("Canvas/") + kOffer + "/Line/ButtonTwitter");
  ASSERT_EQ(net.share->posts.size(), 1u);
  EXPECT_EQ(net.share->posts[0].text, LT::SocialText[LT::Sp] + LT::TwitterMovieURL);
  EXPECT_EQ(LT::TwitterMovieURL.front(), '\n') << "the link starts on its own line";
  EXPECT_EQ(net.share->posts[0].picture_path, "");
  h.StepSeconds(0.5);
  ASSERT_NE(Copy(kReceived), nullptr);
  EXPECT_EQ(Prefs::GetString("TwitterDate"), "20240303");
  EXPECT_EQ(Params::CoinCount, 100);
  Ok();
  EXPECT_EQ(Copy(kPresentButton), nullptr) << "shared today";
  // Thirteen hours later but still the same day, so the day stamp and not the hour keeps the
  // button away.
  SetHour(3, 23);
  LaterVisit();
  EXPECT_EQ(Copy(kPresentButton), nullptr);
  // One hour after that, across midnight.
  SetHour(4, 0);
  LaterVisit();
  EXPECT_NE(Copy(kPresentButton), nullptr) << "a new day";
}

// The hour stamped when the offer opened blocks it until 11 o'clock. TwitterDate stays unset, so
// the rest of the day is not blocked.
TEST_F(BonusShareReviewTest, ACancelledShareGrantsNothingAndComesBackTheNextHour) {
  Prefs::SetInt("ReviewRequestFinish", 1);
  net.share->result = ShareResult::Cancelled;
  Visit();
  LaterVisit();
  OpenFrom(kPresentButton);
  InOffer("ButtonTwitter");
  EXPECT_EQ(Copy(kOffer), nullptr);
  EXPECT_EQ(Copy(kReceived), nullptr);
  EXPECT_EQ(Params::CoinCount, 0);
  EXPECT_FALSE(Prefs::HasKey("TwitterDate"));
  EXPECT_EQ(Copy(kPresentButton), nullptr) << "offered this hour already";
  SetHour(3, 11);
  LaterVisit();
  EXPECT_NE(Copy(kPresentButton), nullptr);
}

TEST_F(BonusShareReviewTest, TheReviewBonusOpensTheStorePageAndIsNeverOfferedAgain) {
  Visit();
  LaterVisit();
  ASSERT_NE(Copy(kPresentButton), nullptr);
  // A plain Tap, so the kind and the date stamp are seen as soon as the offer opens.
  Tap(std::string("Canvas/") + kPresentButton);
  EXPECT_EQ(Params::PresentConfirmType, Kind::Review);
  EXPECT_EQ(Prefs::GetString("ReviewRequestDate"), "20240303");
  h.StepSeconds(0.5);
  Tap(std::string("Canvas/") + kOffer + "/Line/ButtonReview");
  EXPECT_EQ(Device::OpenedUrls(), std::vector<std::string>{kStorePage});
  // The five seconds after the store page, and half a second for the dialogs to change.
  h.StepSeconds(5.5);
  ASSERT_NE(Copy(kReceived), nullptr);
  EXPECT_EQ(Prefs::GetInt("ReviewRequestFinish"), 1);
  EXPECT_EQ(Params::CoinCount, 150);
  Ok();
  // The same button comes back offering the share.
  ASSERT_NE(Copy(kPresentButton), nullptr);
  EXPECT_EQ(Params::CheckPresentType(), Kind::Twitter);
  // A week later the review date is long past, so only ReviewRequestFinish can keep the review
  // from coming back.
  SetHour(10, 10);
  EXPECT_EQ(Params::CheckPresentType(), Kind::Twitter) << "never the review again";
}

// Opening the review offer stamps the day, and that makes the share the next choice until the date
// changes. On the new day the review comes before the share again.
TEST_F(BonusShareReviewTest, ACancelledReviewOfferWaitsForTomorrowAndTheButtonOffersTheShare) {
  Visit();
  LaterVisit();
  OpenFrom(kPresentButton);
  InOffer("ButtonCancel");
  EXPECT_TRUE(Device::OpenedUrls().empty());
  ASSERT_NE(Copy(kPresentButton), nullptr);
  Tap(std::string("Canvas/") + kPresentButton);
  EXPECT_EQ(Params::PresentConfirmType, Kind::Twitter);
  SetHour(4, 9);
  EXPECT_EQ(Params::CheckPresentType(), Kind::Review);
}

// ---- The review request ----

class ReviewRequestTest : public BonusTitleTest {
 protected:
  void SetUp() override {
    BonusTitleTest::SetUp();
    // Level 2 is the lowest at which the request is made, so the tests sit on that limit.
    Prefs::SetInt("LevelNo", 2);  // English asks from level 2, every second counted visit
  }
  bool Asked() { return Copy("DialogReview(Clone)") != nullptr; }
};

// Keeps a list of the visits that asked and compares it at the end, so a request at a wrong visit
// shows up by its place. The counted visits, the day's stamp and the finished review are tested in
// one run because they act on one another.
TEST_F(ReviewRequestTest, AskedEverySecondCountedVisitOnceADayAndNeverAfterAReview) {
  Visit();  // the first of the process: not counted
  std::vector<bool> asked;
  auto visit = [&] {
    // Notes whether this visit asked, and checks the texts whenever it did.
    LaterVisit();
    asked.push_back(Asked());
    if (Asked()) {
      Object* review = Copy("DialogReview(Clone)");
      EXPECT_EQ(TextOf(*review, "Line/Icon/Text"), "Review app");
      EXPECT_EQ(TextOf(*review, "Line/Text"), LT::DialogReviewMessageText[LT::En]);
    }
  };
  visit();
  visit();  // asked; the back key says not now
  ASSERT_TRUE(Asked());
  // The back key reaches the request because it is the top dialog.
  h.PressBack();
  h.Step();
  h.StepSeconds(0.5);
  EXPECT_FALSE(Asked());
  EXPECT_FALSE(Prefs::HasKey("ReviewRequestFinish")) << "not now saves nothing";
  visit();
  visit();  // the count again, but asked today already
  // A return from a game is not counted.
  Params::isGame = true;
  visit();
  EXPECT_EQ(Params::AutoDialogCount, 0);
  // A new day lifts the once-a-day limit, but two counted visits are still needed.
  SetHour(4, 10);
  visit();
  visit();  // a new day: asked; this time the player reviews
  ASSERT_TRUE(Asked());
  Tap("Canvas/DialogReview(Clone)/Line/ButtonReview");
  EXPECT_EQ(Prefs::GetInt("ReviewRequestFinish"), 1);
  EXPECT_EQ(Device::OpenedUrls(), std::vector<std::string>{kStorePage});
  EXPECT_TRUE(Copy("DialogReview(Clone)")->Get<DialogReview>()->IsClosing());
  h.StepSeconds(0.5);
  // Three new days with two counted visits each: six chances to ask, and all must stay quiet after
  // the review.
  for (int day = 5; day <= 7; ++day) {
    SetHour(day, 10);
    visit();
    visit();
  }
  // Thirteen visits: the second asks, the fourth is due but the day is used up, the fifth comes
  // from a game, and the seventh asks on the new day. The last six follow the review.
  EXPECT_EQ(asked, (std::vector<bool>{false, true, false, false, false, false, true, false, false,
                                      false, false, false, false}));
  EXPECT_EQ(Device::OpenedUrls().size(), 1u);
  EXPECT_EQ(Params::CoinCount, 0) << "the request gives no coins";
}

TEST_F(ReviewRequestTest, ItsButtonsActOnceAndTheBackKeyOnlyWhenOnTop) {
  Visit();
  LaterVisit();
  // The second counted visit, the one that asks.
  LaterVisit();
  Object* review = Copy("DialogReview(Clone)");
  ASSERT_NE(review, nullptr);
  ASSERT_EQ(Canvas()->LastChild(), review) << "above the bonus buttons";
  // Placed over the request, so the first back key must go to this dialog alone.
  Handle<Object> above(h.Instantiate("Prefabs/Ui/DialogTimeOutError", Canvas()));
  h.StepSeconds(0.5);
  h.PressBack();
  h.Step();
  h.StepSeconds(0.5);
  ASSERT_FALSE(above);
  EXPECT_FALSE(review->Get<DialogReview>()->IsClosing());
  Tap("Canvas/DialogReview(Clone)/Line/ButtonCancel");
  // Called directly while the cancel is closing the dialog: it must open no page and save nothing.
  review->Get<DialogReview>()->OnClickReview();  // during the close
  EXPECT_FALSE(Prefs::HasKey("ReviewRequestFinish"));
  EXPECT_TRUE(Device::OpenedUrls().empty());
  EXPECT_EQ(h.OneShots("se_click"), 2) << "the error's OK and the cancel";
}

}  // namespace
}  // namespace ps

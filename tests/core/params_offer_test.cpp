/*
 * Checks which link, dialog, bonus or promotion Params picks for a given language, level, saved
 * history and time. The tests are mostly tables: a case seeds the store and the static fields,
 * calls one Check method and compares the answer and what the store holds afterwards. Days are
 * saved as 20240517 and hours as 2024051714, to be compared with the fixed clock. Some checks save
 * counters and stamps that steer the next call, so the store is wiped between cases and the order
 * of calls within a case matters.
 */
#include <string>
#include <vector>

#include "core/params_fixture.h"
#include "platform/base/log.h"
#include "platform/io/settings.h"
#include "platform/services/device.h"

namespace ps::test {
namespace {

using P = Params;
using AD = Params::AutoDialogType;
using PT = Params::PresentType;

class ParamsOfferTest : public ParamsTest {
 protected:
  // The base SetUp goes first, because it wipes the store and sets the clock itself.
  void SetUp() override {
    ParamsTest::SetUp();
    Clock::SetFixed(Clock::Make(2024, 5, 17, 14, 30));  // today 20240517, hour 2024051714
  }
  static void Stamp(const char* key, const char* value) {
    // A null leaves the key absent, which stands for something that has not happened yet.
    if (value) Prefs::SetString(key, value);
  }
};

// ---- Store links ----

// Each store identifier is one setting: the links are made from it and open in the web store.
TEST_F(ParamsOfferTest, StoreLinksFollowTheIdentifierSettings) {
  EXPECT_EQ(P::StoreAppUrl(), "market://details?id=com.velquin.pawstrike");
  EXPECT_EQ(P::StoreVelquinUrl(), "market://search?q=pub:Velquin Inc.");
  Settings::Set("store_app_id", "org.example.cats");
  Settings::Set("store_publisher", "Example Games");
  EXPECT_EQ(P::StoreAppUrl(), "market://details?id=org.example.cats");
  EXPECT_EQ(P::StoreVelquinUrl(), "market://search?q=pub:Example Games");
  // Emptied first, so that the list compared below holds just the two links opened here.
  Device::ClearOpenedUrls();
  EXPECT_TRUE(Device::OpenUrl(P::StoreAppUrl()));
  EXPECT_TRUE(Device::OpenUrl(P::StoreVelquinUrl()));
  // Opening turns the market form into a web address and percent-encodes the query: the colon
  // becomes %3A and the space %20.
  EXPECT_EQ(Device::OpenedUrls(),
            (std::vector<std::string>{
                "https://store.velquin.example/apps/details?id=org.example.cats",
                "https://store.velquin.example/apps/search?q=pub%3AExample%20Games"}));
  // The overrides end here, before the table of settings is examined.
  Settings::Reset();
  // A full address kept as a setting of its own could drift away from the identifier it contains.
  for (const SettingSpec& spec : Settings::All())
    EXPECT_FALSE(spec.name.starts_with("store_") && spec.name.ends_with("_url"))
        << spec.name << " repeats an identifier";
}

// ---- CheckAutoDialogType ----

TEST_F(ParamsOfferTest, AutoReviewRequestInLanguagesWithoutAReviewBonus) {
  struct Case {
    int language, level, finish;
    const char* review_date;
    std::vector<AD> entries;  // results of successive title entries
  };
  // A request can come only on every second entry and once a day. In the first case entry 2 asks
  // and stamps the day, so entry 4, the next even one, stays quiet.
  const std::vector<Case> cases = {
      {Localize::Jp, 2, 0, nullptr, {AD::Non, AD::Review, AD::Non, AD::Non}},
      {Localize::En, 5, 0, "20240516", {AD::Non, AD::Review}},
      {Localize::En, 2, 0, "20240517", {AD::Non, AD::Non, AD::Non, AD::Non}},  // asked today
      {Localize::En, 2, 1, nullptr, {AD::Non, AD::Non, AD::Non, AD::Non}},     // reviewed
      {Localize::En, 1, 0, nullptr, {AD::Non, AD::Non, AD::Non, AD::Non}},     // level low
      {Localize::Cn, 9, 0, nullptr, {AD::Non, AD::Non, AD::Non, AD::Non}},     // has a review bonus
      {Localize::Sp, 9, 0, nullptr, {AD::Non, AD::Non}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    // Fresh is needed here, not just an empty store, because the entry counter also lives in a
    // static field of Params.
    Fresh();
    Localize::Language = c.language;
    P::LevelNo = c.level;
    Prefs::SetInt("ReviewRequestFinish", c.finish);
    Stamp("ReviewRequestDate", c.review_date);
    std::vector<AD> got;
    for (size_t n = 0; n < c.entries.size(); ++n) got.push_back(P::CheckAutoDialogType());
    EXPECT_EQ(got, c.entries);
    // The saved counter alternates between 1 and 0, so an even number of entries leaves 0 and an
    // odd one would leave 1.
    EXPECT_EQ(Prefs::GetInt("AutoDialogCount"), static_cast<int>(c.entries.size() % 2));
  }
}

TEST_F(ParamsOfferTest, AutoReviewRequestStampsTheDayAndComesBackTomorrow) {
  P::LevelNo = 2;
  EXPECT_EQ(P::CheckAutoDialogType(), AD::Non);
  EXPECT_EQ(P::CheckAutoDialogType(), AD::Review);
  EXPECT_EQ(Prefs::GetString("ReviewRequestDate"), "20240517");
  EXPECT_EQ(P::CheckAutoDialogType(), AD::Non);
  EXPECT_EQ(P::CheckAutoDialogType(), AD::Non);  // same day
  // Only nine and a half hours have passed, but the calendar day is another one, and that is what
  // counts.
  Clock::SetFixed(Clock::Make(2024, 5, 18, 0, 5));
  // Four entries left the counter at 0, so the new day again begins with a quiet entry.
  EXPECT_EQ(P::CheckAutoDialogType(), AD::Non);
  EXPECT_EQ(P::CheckAutoDialogType(), AD::Review);
}

TEST_F(ParamsOfferTest, AutoDialogLogsItsResult) {
  std::vector<std::string> lines;
  // The result is logged at debug level, so the level is lowered for this test and set back to
  // Info below.
  SetLogLevel(LogLevel::Debug);
  auto old = SetLogSink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
  P::LevelNo = 2;
  P::CheckAutoDialogType();
  P::CheckAutoDialogType();
  // The sink writes into a local vector, so the old one has to return before that vector goes
  // away.
  SetLogSink(old);
  SetLogLevel(LogLevel::Info);
  EXPECT_EQ(lines, (std::vector<std::string>{"AutoDialogType:Non 1", "AutoDialogType:Review"}));
}

// ---- CheckPresentType ----

TEST_F(ParamsOfferTest, ReviewOrShareBonus) {
  struct Case {
    int language, level, finish;
    const char* review_date;
    const char* twitter_date;
    const char* twitter_hour;
    PT expected;
  };
  // The review comes first, and sharing is considered only when the review is done or was shown
  // today. With the clock at 14:30, an offer stamped 2024051714 blocks the share and one stamped
  // 2024051713 does not.
  const std::vector<Case> cases = {
      {Localize::Jp, 9, 0, nullptr, nullptr, nullptr, PT::Non},  // digits 0: never
      {Localize::En, 9, 0, nullptr, nullptr, nullptr, PT::Non},
      {Localize::Cn, 2, 0, nullptr, nullptr, nullptr, PT::Review},
      {Localize::Tw, 1, 0, nullptr, nullptr, nullptr, PT::Non},  // level 1
      {Localize::Sp, 1, 0, "20240516", "20240516", "2024051713", PT::Non},
      {Localize::Cn, 2, 0, "20240516", nullptr, nullptr, PT::Review},
      {Localize::Cn, 2, 0, "20240517", nullptr, nullptr, PT::Twitter},   // review shown today
      {Localize::Cn, 2, 1, nullptr, nullptr, nullptr, PT::Twitter},      // review made
      {Localize::Tw, 3, 1, nullptr, "20240517", nullptr, PT::Non},       // shared today
      {Localize::Tw, 3, 1, nullptr, "20240516", "2024051714", PT::Non},  // offered this hour
      {Localize::Tw, 3, 1, nullptr, "20240516", "2024051713", PT::Twitter},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    Prefs::DeleteAll();
    Localize::Language = c.language;
    P::LevelNo = c.level;
    Prefs::SetInt("ReviewRequestFinish", c.finish);
    Stamp("ReviewRequestDate", c.review_date);
    Stamp("TwitterDate", c.twitter_date);
    Stamp("TwitterHour", c.twitter_hour);
    // The default "-" keeps an absent key apart from one that was written as an empty text.
    const auto before = Prefs::GetString("ReviewRequestDate", "-");
    EXPECT_EQ(P::CheckPresentType(), c.expected);
    EXPECT_EQ(Prefs::GetString("ReviewRequestDate", "-"), before);  // writes nothing
  }
}

TEST_F(ParamsOfferTest, TheAutomaticRequestNeverOpensWhereAReviewBonusExists) {
  Localize::Language = Localize::Sp;
  P::LevelNo = 5;
  // Six entries contain three on which the request could have come.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(P::CheckAutoDialogType(), AD::Non);
  // The same state does yield the review bonus, so the level and history were not what kept the
  // request away.
  EXPECT_EQ(P::CheckPresentType(), PT::Review);
}

// ---- CheckPresentMovieType ----

struct Networks {
  bool admob = false, applovin = false, vidmo = false;
  std::vector<std::string> calls;
};

// The hooks keep a reference to n, so n must live until they are cleared or replaced.
void Wire(Networks& n) {
  auto& h = P::VideoHooks();
  h.AppLovinSetUp = [&n](const std::string& r) { n.calls.push_back("setup:" + r); };
  h.CheckAllCount = [&n] { n.calls.push_back("count"); };
  h.AdMobAvailable = [&n] { return n.admob; };
  h.AppLovinAvailable = [&n] { return n.applovin; };
  h.VidmoAvailable = [&n] { return n.vidmo; };
}

TEST_F(ParamsOfferTest, VideoBonusAtMostTwicePerHour) {
  struct Case {
    const char* ad_hour;
    int hour_count;
    Networks ready;
    PT expected;
    int saved_count;  // "AdHourCount" afterwards, -1 untouched
  };
  // The count belongs to the saved hour. A count of 2 in hour 14 refuses even with three networks
  // ready, while the same count from hour 13 is set to 0 and a video is offered. The reset happens
  // even when no network has a video, as the case with 5 shows.
  const std::vector<Case> cases = {
      {nullptr, 0, {true, false, false}, PT::Ad, 0},
      {"2024051714", 1, {false, true, false}, PT::Ad, -1},
      {"2024051714", 1, {false, false, true}, PT::Ad, -1},
      {"2024051714", 2, {true, true, true}, PT::Non, -1},  // third in the same hour
      {"2024051713", 2, {true, false, false}, PT::Ad, 0},  // a new hour resets the count
      {"2024051713", 5, {false, false, false}, PT::Non, 0},
      {"2024051714", 0, {false, false, false}, PT::Non, -1},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    Prefs::DeleteAll();
    Stamp("AdHour", c.ad_hour);
    Prefs::SetInt("AdHourCount", c.hour_count);
    Networks n = c.ready;
    Wire(n);
    EXPECT_EQ(P::CheckPresentMovieType(), c.expected);
    EXPECT_EQ(Prefs::GetInt("AdHourCount"), c.saved_count < 0 ? c.hour_count : c.saved_count);
    // The check resets the count but leaves the hour alone, so asking does not itself use up an
    // offer.
    EXPECT_EQ(Prefs::GetString("AdHour", "-"), c.ad_hour ? c.ad_hour : "-");
    // Setup and count are expected once each and in this order, also in the cases that end in Non.
    EXPECT_EQ(n.calls, (std::vector<std::string>{"setup:DialogPresent(Clone)", "count"}));
    // Cleared before n leaves its scope at the end of this pass.
    P::VideoHooks() = {};
  }
}

TEST_F(ParamsOfferTest, VideoDigitZeroSwitchesTheBonusOff) {
  // English is the language that Fresh selects. All three networks are ready, so the digit alone
  // decides.
  Localize::VelquinDatAdBonus[Localize::En] = 0;
  Networks n{true, true, true, {}};
  Wire(n);
  EXPECT_EQ(P::CheckPresentMovieType(), PT::Non);
}

TEST_F(ParamsOfferTest, UnwiredNetworksOfferNoVideo) {
  // Fresh has emptied the hooks, and an empty hook has to count as a network without a video.
  EXPECT_EQ(P::CheckPresentMovieType(), PT::Non);
}

// ---- CheckVelquinAd ----

TEST_F(ParamsOfferTest, CrossPromotion) {
  struct Case {
    bool picture;
    int level, max, blink, count;
    bool expected;
    int blink_after, count_after;  // -1: key not written
  };
  // Blink goes up on each start that qualifies, and at 2 the picture is shown, blink returns to 0
  // and the count moves on modulo the maximum. With a maximum of 4, count 2 becomes 3 and count 3
  // becomes 0; with a maximum of 1 it stays 0.
  const std::vector<Case> cases = {
      {false, 9, 4, 1, 2, false, -1, -1},  // no picture this process: counts nothing
      {true, 1, 4, 1, 2, false, -1, -1},   // level below the digit
      {true, 9, 0, 1, 2, false, -1, -1},   // no promoted apps
      {true, 9, -3, 1, 2, false, -1, -1},  // a negative count turns it off too
      {true, 9, 4, 0, 2, false, 1, -1},    // first start: blink 1 < 2
      {true, 9, 4, 1, 2, true, 0, 3},     {true, 9, 4, 1, 3, true, 0, 0},  // wraps
      {true, 2, 1, 1, 0, true, 0, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    Prefs::DeleteAll();
    P::isVelquinAd = c.picture;
    P::LevelNo = c.level;
    Localize::VelquinAdMax = c.max;
    // A zero is left unwritten, so those cases also cover a store without the key.
    if (c.blink) Prefs::SetInt("VelquinAdBlink", c.blink);
    if (c.count) Prefs::SetInt("VelquinAdCount", c.count);
    EXPECT_EQ(P::CheckVelquinAd(), c.expected);
    // Untouched keys are compared with what was seeded. For written ones the default of -7 makes
    // sure that a missing key does not pass as 0.
    if (c.blink_after < 0)
      EXPECT_EQ(Prefs::GetInt("VelquinAdBlink"), c.blink);
    else
      EXPECT_EQ(Prefs::GetInt("VelquinAdBlink", -7), c.blink_after);
    if (c.count_after < 0)
      EXPECT_EQ(Prefs::GetInt("VelquinAdCount"), c.count);
    else
      EXPECT_EQ(Prefs::GetInt("VelquinAdCount", -7), c.count_after);
  }
}

TEST_F(ParamsOfferTest, CrossPromotionEverySecondStart) {
  P::isVelquinAd = true;
  P::LevelNo = 2;
  std::vector<bool> got;
  for (int i = 0; i < 6; ++i) got.push_back(P::CheckVelquinAd());
  EXPECT_EQ(got, (std::vector<bool>{false, true, false, true, false, true}));
  // Three pictures were shown in six starts, and 3 is still below the maximum of 4, so nothing has
  // wrapped.
  EXPECT_EQ(Prefs::GetInt("VelquinAdCount"), 3);
}

}  // namespace
}  // namespace ps::test

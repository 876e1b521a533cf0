// The rewarded-video day counters, the networks' try orders and the first network's events.
#include <array>
#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "core/save_format.h"
#include "core/saved_values.h"
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/services/video_networks.h"

namespace ps {
namespace {

// One network's counter: its count, its per-language cap and its two keys.
struct Counter {
  Localize::RewardNetwork network;
  int* count;
  // Points at the whole per-language table rather than at one number, so caps from a data file
  // applied later, or a change of language, count from the next check on.
  const Localize::IntTable* cap;
  const char* count_key;
  const char* date_key;
};

const std::array<Counter, 3>& Counters() {
  // Built on the first call and holding only addresses: the counts themselves stay in Localize's
  // static fields, which all the functions here read and write.
  static const std::array<Counter, 3> counters = {{
      {Localize::RewardNetwork::AdMob, &Localize::RewardAdAdMobCount, &Localize::RewardAdAdMobMax,
       "RewardAdAdMobCount", "RewardAdAdMobDate"},
      {Localize::RewardNetwork::AppLovin, &Localize::RewardAdAppLovinCount,
       &Localize::RewardAdAppLovinMax, "RewardAdAppLovinCount", "RewardAdAppLovinDate"},
      {Localize::RewardNetwork::Vidmo, &Localize::RewardAdVidmoCount, &Localize::RewardAdVidmoMax,
       "RewardAdVidmoCount", "RewardAdVidmoDate"},
  }};
  return counters;
}

const Counter& CounterOf(Localize::RewardNetwork network) {
  for (const Counter& c : Counters())
    if (c.network == network) return c;
  return Counters().front();  // every network has one
}

// A cap of 0 means no cap.
bool UnderCap(const Counter& c) {
  // L() turns an out-of-range language into English, so the index is valid. With a cap of 2,
  // counts 0 and 1 pass and count 2 is refused.
  const int cap = (*c.cap)[Localize::L()];
  return cap == 0 || *c.count < cap;
}

// Stores today's date beside the new count, because CheckAllCount keeps a stored count only while
// its date is today's. The cap is not tested here, so a count may run past it and is still
// refused.
void Count(const Counter& c) {
  Prefs::SetString(c.date_key, Today());
  ++*c.count;
  Prefs::SetInt(c.count_key, *c.count);
}

// Leaves the stored dates alone; a zero count means the same under any date.
void ResetAll() {
  for (const Counter& c : Counters()) {
    *c.count = 0;
    Prefs::SetInt(c.count_key, 0);
  }
}

}  // namespace

bool Localize::CheckAdMobCount() { return UnderCap(CounterOf(RewardNetwork::AdMob)); }
bool Localize::CheckAppLovinCount() { return UnderCap(CounterOf(RewardNetwork::AppLovin)); }
bool Localize::CheckVidmoCount() { return UnderCap(CounterOf(RewardNetwork::Vidmo)); }
void Localize::SetAdMobCount() { Count(CounterOf(RewardNetwork::AdMob)); }
void Localize::SetAppLovinCount() { Count(CounterOf(RewardNetwork::AppLovin)); }
void Localize::SetVidmoCount() { Count(CounterOf(RewardNetwork::Vidmo)); }

bool Localize::AdMobAvailable() {
  return CheckAdMobCount() && Params::AdMobRewardVideo().IsLoaded();
}
bool Localize::AppLovinAvailable() {
  return CheckAppLovinCount() && AppLovin::Get().IsRewardedReady();
}
// The cap is tested first, so a network that has used up its day is not asked at all.
bool Localize::VidmoAvailable() {
  return CheckVidmoCount() && Vidmo::Get().IsInitialized() && Vidmo::Get().IsReady();
}

// The order matters: stored counts are loaded first, then those of another day are cleared, and
// only then are the caps tested, since those tests read the counts in memory.
void Localize::CheckAllCount() {
  const std::string today = Today();
  for (const Counter& c : Counters()) {
    *c.count = saved::Int(c.count_key, 0, 0);
  }
  for (const Counter& c : Counters()) {
    // Any date other than today's clears the count, even a later one after the clock was set back.
    // The date is not rewritten here; the next Count does that.
    if (saved::Text(c.date_key, kDayDefault) != today) {
      *c.count = 0;
      Prefs::SetInt(c.count_key, 0);
    }
  }
  // Here a cap of 0 counts as reached.
  bool all_capped = true;
  // With caps 2, 1, 2, the counts 2, 1, 2 start all three again, while 2, 0, 2 leave them as they
  // are.
  for (const Counter& c : Counters()) all_capped = all_capped && *c.count >= (*c.cap)[L()];
  if (all_capped) ResetAll();
  // Every network capped or not ready: start again, so a ready network is never refused.
  if (!AdMobAvailable() && !AppLovinAvailable() && !VidmoAvailable()) ResetAll();
}

std::array<Localize::RewardNetwork, 3> Localize::RewardAdOrder(RewardAdCompanyType type) {
  using N = RewardNetwork;
  switch (type) {
    case AdMob_AppLovin_VidmoAds:
      return {N::AdMob, N::AppLovin, N::Vidmo};
    case AdMob_VidmoAds_AppLovin:
      return {N::AdMob, N::Vidmo, N::AppLovin};
    case AppLovin_AdMob_VidmoAds:
      return {N::AppLovin, N::AdMob, N::Vidmo};
    case AppLovin_VidmoAds_AdMob:
      return {N::AppLovin, N::Vidmo, N::AdMob};
    case VidmoAds_AdMob_AppLovin:
      return {N::Vidmo, N::AdMob, N::AppLovin};
    case VidmoAds_AppLovin_AdMob:
      return {N::Vidmo, N::AppLovin, N::AdMob};
  }
  // Reached only by a value outside the six orders, which then gets the same order as 0.
  return {N::AdMob, N::AppLovin, N::Vidmo};
}

// ---- The first network's events (Params) and the wiring of the networks ----

AdMob& Params::AdMobRewardVideo() { return AdMob::Get(); }

// Only notes that the reward was earned; the dialog is told when the video closes.
void Params::HandleRewardBasedVideoRewarded() {
  LogDebug("AdMob Reward Bingo");
  AdMobRewardCompletet = true;
}

void Params::HandleRewardBasedVideoRewardedClosed() {
  LogDebug("AdMob Reward Closed");
  // There may be no current world when the event arrives, so it is tested before the search.
  World* world = World::Current();
  Object* dialog = world ? world->FindByName(Params::kDialogPresentName) : nullptr;
  if (dialog) {
    dialog->SendMessage("AdMobRewardCollBack");
  } else {
    LogWarning("Params: video closed without a bonus dialog; nothing granted");
  }
  // A loaded video serves for one showing, so the next is requested on both paths, with or without
  // a dialog.
  AdMobRewardVideo().Load(AdMobRewordId());
}

void Params::UseAdNetworks() {
  RewardVideoHooks& h = VideoHooks();
  h.AdMobStartUp = [](const std::string& app_id, const std::string& unit_id,
                      bool register_handlers) {
    AdMob& video = AdMobRewardVideo();
    video.Initialize(app_id);
    video.Load(unit_id);
    // The third network starts with the app as well; nothing else initialises it.
    if (!Vidmo::Get().IsInitialized()) Vidmo::Get().Initialize(Settings::Get("vidmo_game_id"));
    if (register_handlers) {
      AdMob::SetRewardHandler(&HandleRewardBasedVideoRewarded);
      AdMob::SetCloseHandler(&HandleRewardBasedVideoRewardedClosed);
    }
  };
  h.AppLovinSetUp = [](const std::string& receiver) {
    // Set before the network starts, so events raised while it initialises or preloads already
    // have a receiver.
    AppLovin::SetEventReceiver(receiver);
    AppLovin::Get().Initialize(Settings::Get("applovin_sdk_key"));
    AppLovin::Get().PreloadRewarded();
  };
  h.CheckAllCount = &Localize::CheckAllCount;
  h.AdMobAvailable = &Localize::AdMobAvailable;
  h.AppLovinAvailable = &Localize::AppLovinAvailable;
  h.VidmoAvailable = &Localize::VidmoAvailable;
}

}  // namespace ps

/*
 * Offers bonus coins for a video, a share or a review and pays them in a second dialog.
 * Params::PresentConfirmType picks the offer; a click takes the lock and starts the outside
 * action, whose outcome comes back by callback, or for a review by a timed routine. Grant puts the
 * kind back into Params and opens DialogPresentGet, which credits the coins as it starts; Refuse
 * just closes. PresentCoins works out both the offered and the credited amount from the current
 * level.
 */
#include "title/dialog_present.h"

#include <algorithm>

#include "core/localize.h"
#include "core/saved_values.h"
#include "core/sound_controller.h"
#include "platform/base/clock.h"
#include "platform/base/format.h"
#include "platform/base/log.h"
#include "platform/io/prefs.h"
#include "platform/scene/world.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"
#include "title/ui_title_button_present.h"

namespace ps {
namespace {

// Keeps the count below int's limit: at the cap, n + 1 is 1000000000, which a 32-bit int still
// holds, and min brings it back.
constexpr int kCountMax = 999999999;

const Localize::Table* OfferText(Params::PresentType kind) {
  switch (kind) {
    case Params::PresentType::Ad:
      return &Localize::DialogPresentTextMovie;
    case Params::PresentType::Twitter:
      return &Localize::DialogPresentTextTwitter;
    case Params::PresentType::Review:
      return &Localize::DialogPresentTextReview;
    case Params::PresentType::Non:
      break;
  }
  // Non has no text; the null tells OnStart to leave the buttons and the message as the template
  // has them.
  return nullptr;
}

void SetActiveAt(Object& root, const char* path, bool active) {
  if (Object* o = root.Find(path)) o->SetActive(active);
  else LogError("DialogPresent: no '" + std::string(path) + "'");
}

// The hour stamp and the count of bonus videos in it.
void CountVideo() {
  Prefs::SetString("AdHour", Clock::NowText("yyyyMMddHH"));
  const int n = saved::Int("AdHourCount", 0, 0, kCountMax);
  Prefs::SetInt("AdHourCount", std::min(n + 1, kCountMax));
}

}  // namespace

int DialogPresent::PresentCoins(Params::PresentType kind) {
  // A level outside the table takes the nearest entry instead of reading past the end.
  const int level = std::clamp(Params::LevelNo, 0, static_cast<int>(Params::LevelCoin.size()) - 1);
  const int base = Params::LevelCoin[static_cast<size_t>(level)];
  switch (kind) {
    case Params::PresentType::Ad: {
      const int per_hour = Localize::VelquinDatAdBonus[static_cast<size_t>(Localize::L())];
      // The level's coins are divided by the language's number and the remainder is dropped: 100
      // coins at 3 pay 33 for each video. A zero in the table pays nothing rather than dividing by
      // it.
      return per_hour == 0 ? 0 : base / per_hour;
    }
    case Params::PresentType::Twitter:
      return base * Params::PresentTwitterMultiply;
    case Params::PresentType::Review:
      return base * Params::PresentReviewMultiply;
    case Params::PresentType::Non:
      break;
  }
  return 0;
}

// ---- The offer ----

void DialogPresent::OnStart() {
  CanvasDialog::OnStart();
  IsTwitter = false;
  isReviewPresent = false;
  Localize::UseChineseFont({TextAt("Line/Icon/Text"), TextAt("Line/Text")});
  const int l = Localize::L();
  SetText("Line/Icon/Text", Localize::PresentText[l]);

  const Params::PresentType kind = Params::PresentConfirmType;
  const Localize::Table* text = OfferText(kind);
  if (!text) return;
  using P = Params::PresentType;
  SetActiveAt(object(), "Line/ButtonMovie", kind == P::Ad);
  SetActiveAt(object(), "Line/ButtonTwitter", kind == P::Twitter);
  SetActiveAt(object(), "Line/ButtonReview", kind == P::Review);
  SetText("Line/Text", Format((*text)[l], PresentCoins(kind)));
  // Stamped when the offer is shown, whether or not it is taken up.
  if (kind == P::Twitter) Prefs::SetString("TwitterHour", Clock::NowText("yyyyMMddHH"));
  if (kind == P::Review) Prefs::SetString("ReviewRequestDate", Clock::NowText("yyyyMMdd"));
}

void DialogPresent::OnFrame() {
  Dialog::OnFrame();
  if (isReviewPresent) {
    // Cleared first, so one click on the review button starts one routine.
    isReviewPresent = false;
    StartRoutine(IEnumeratorReviewPresent());
  }
}

bool DialogPresent::Lock() {
  // Despite its name, IsTwitter locks all three offers, and cancel too, while an outcome is
  // awaited.
  if (IsTwitter || IsClosing()) return false;
  IsTwitter = true;
  return true;
}

void DialogPresent::OnClickMovie() {
  if (!Lock()) return;
  bool shown = false;
  // The networks are tried in the language's order until one shows a video; one that is not
  // available returns false before anything is counted.
  for (Localize::RewardNetwork n : Localize::RewardAdOrder(Localize::RewardAdCompany[Localize::L()])) {
    switch (n) {
      case Localize::RewardNetwork::AdMob:
        shown = AdMobPlay();
        break;
      case Localize::RewardNetwork::AppLovin:
        shown = AppLovinPlay();
        break;
      case Localize::RewardNetwork::Vidmo:
        shown = VidmoAdsPlay();
        break;
    }
    if (shown) break;
  }
  // No result will come for a video that never showed: the offer can be cancelled again.
  if (!shown) {
    LogInfo("DialogPresent: no network has a video to show");
    IsTwitter = false;
  }
  Play(&SoundController::SeClickPlay);
}

bool DialogPresent::AdMobPlay() {
  if (!Localize::AdMobAvailable()) return false;
  CountVideo();
  Localize::SetAdMobCount();
  // Cleared before the video shows, so a reward left from an earlier one cannot pay for this one.
  Params::AdMobRewardCompletet = false;
  Params::AdMobRewardVideo().Show();
  return true;
}

bool DialogPresent::AppLovinPlay() {
  if (!Localize::AppLovinAvailable()) return false;
  CountVideo();
  Localize::SetAppLovinCount();
  // No callback is passed here; the outcome arrives through onAppLovinEventReceived.
  AppLovin::Get().ShowRewarded();
  return true;
}

bool DialogPresent::VidmoAdsPlay() {
  if (!Localize::VidmoAvailable()) return false;
  CountVideo();
  Localize::SetVidmoCount();
  // The handle lets the callback find nothing if the dialog has gone before the video ends.
  Vidmo::Get().Show([self = Handle<DialogPresent>(this)](VidmoShowResult result) {
    if (DialogPresent* d = self.Get()) d->VidmoAdsCallbak(result);
  });
  return true;
}

void DialogPresent::OnClickTwitter() {
  if (!Lock()) return;
  // The data file's link begins with its own line break.
  const std::string message = Localize::SocialText[static_cast<size_t>(Localize::L())] +
                              Localize::TwitterMovieURL;
  Share::Get().Post(message, "", [self = Handle<DialogPresent>(this)](ShareResult result) {
    if (DialogPresent* d = self.Get()) d->TwitterCallback(result);
  });
  Play(&SoundController::SeClickPlay);
}

void DialogPresent::OnClickReview() {
  if (!Lock()) return;
  Device::OpenUrl(Params::StoreAppUrl());
  // Opening the store gives no result to wait for, so this flag has OnFrame start the timed bonus
  // instead.
  isReviewPresent = true;
  Play(&SoundController::SeClickPlay);
}

void DialogPresent::OnClickCancel() {
  // Refused under the lock, so the dialog is still there when the outcome arrives.
  if (IsTwitter || !StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

void DialogPresent::AdMobRewardCollBack() {
  if (!AwaitsResult()) return;
  if (Params::AdMobRewardCompletet) Grant(Params::PresentType::Ad);
  else Refuse();
}

void DialogPresent::onAppLovinEventReceived(const std::string& ev) {
  if (!AwaitsResult()) return;
  // These are tested first because the match is by substring: an event holding one of them pays
  // nothing, even if it also holds HIDDENREWARDED.
  for (const char* other : {"REWARDAPPROVEDINFO", "LOADEDREWARDED", "LOADREWARDEDFAILED"})
    if (ev.find(other) != std::string::npos) return;
  if (ev.find("HIDDENREWARDED") != std::string::npos) Grant(Params::PresentType::Ad);
}

void DialogPresent::VidmoAdsCallbak(VidmoShowResult result) {
  if (!AwaitsResult()) return;
  if (result == VidmoShowResult::Finished) Grant(Params::PresentType::Ad);
  else Refuse();
}

void DialogPresent::TwitterCallback(ShareResult result) {
  if (!AwaitsResult()) return;
  if (result == ShareResult::Done) {
    // Written only for a completed share, unlike TwitterHour, which OnStart writes.
    Prefs::SetString("TwitterDate", Clock::NowText("yyyyMMdd"));
    Grant(Params::PresentType::Twitter);
  } else {
    Refuse();
  }
}

Routine DialogPresent::IEnumeratorReviewPresent() {
  co_await WaitSeconds(kReviewWait);
  if (!AwaitsResult()) co_return;
  // Whatever happened in the store.
  Prefs::SetInt("ReviewRequestFinish", 1);
  Grant(Params::PresentType::Review);
}

void DialogPresent::Grant(Params::PresentType kind) {
  // A dialog already closing refuses, so a second outcome cannot pay again.
  if (!StartClose(kGlideCallback2)) return;
  // Must be set before the next dialog opens, which reads it for the amount.
  Params::PresentConfirmType = kind;
  OpenOnCanvas(DialogPresentGet::kTemplate);
}

void DialogPresent::Refuse() { StartClose(); }

void DialogPresent::OnGlide() {
  UiTitleButtonPresent::PutBack(Canvas.Get());
  Dialog::OnGlide();
}

void DialogPresent::Describe(TypeBuilder<DialogPresent>& t) {
  DescribeDialog(t);
  // The strings are the names these methods are registered under, so they must stay when a method
  // is renamed. Vidmo and sharing call back through lambdas and need no entry.
  t.Method("OnClickMovie", &DialogPresent::OnClickMovie)
      .Method("OnClickTwitter", &DialogPresent::OnClickTwitter)
      .Method("OnClickReview", &DialogPresent::OnClickReview)
      .Method("OnClickCancel", &DialogPresent::OnClickCancel)
      .Method("AdMobRewardCollBack", &DialogPresent::AdMobRewardCollBack)
      .Method("onAppLovinEventReceived", &DialogPresent::onAppLovinEventReceived);
}

// ---- The bonus received ----

Graphic* DialogPresentGet::FindBackdrop() {
  Object* o = object().Find("RawImage");
  RawImage = o ? o->Get<ps::RawImage>() : nullptr;
  return RawImage.Get();
}

void DialogPresentGet::OnStart() {
  CanvasDialog::OnStart();
  Localize::UseChineseFont({TextAt("Line/Icon/Text"), TextAt("Line/Text")});
  const int l = Localize::L();
  SetText("Line/Icon/Text", Localize::PresentText[l]);
  const Params::PresentType kind = Params::PresentConfirmType;
  if (kind != Params::PresentType::Non) {
    // Worked out again from the level of this moment, not passed on from the offer.
    const int coins = DialogPresent::PresentCoins(kind);
    SetText("Line/Text", Format(Localize::DialogPresentGetTextCoin[l], coins));
    // Credited now: leaving the game with the dialog open keeps them.
    Params::AddCoinCount(coins);
  }
  Play(&SoundController::SeFlashPlay);
}

void DialogPresentGet::OnClickOk() {
  // Only closes: the coins were credited at the start.
  if (!StartClose()) return;
  Play(&SoundController::SeYesPlay);
}

void DialogPresentGet::OnGlide() {
  UiTitleButtonPresent::PutBack(Canvas.Get());
  Dialog::OnGlide();
}

void DialogPresentGet::Describe(TypeBuilder<DialogPresentGet>& t) {
  DescribeDialog(t);
  t.Method("OnClickOk", &DialogPresentGet::OnClickOk);
}

}  // namespace ps

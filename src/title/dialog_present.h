#pragma once
// The bonus offer and the bonus received dialog of the title.
//
// DialogPresent names the coins of one kind of offer (a rewarded video, a share, a store
// review) and shows that kind's action button. Starting the action locks the dialog: cancel,
// the back key and the action buttons do nothing until the result arrives. A success closes
// it and opens DialogPresentGet, which credits the coins; a refusal closes it and puts the
// bonus buttons back. The video networks report to the receivers below.
#include <string>

#include "core/params.h"
#include "platform/scene/routine.h"
#include "platform/services/share.h"
#include "platform/services/video_networks.h"
#include "title/canvas_dialog.h"

namespace ps {

class Graphic;
class RawImage;

class DialogPresent : public CanvasDialog {
 public:
  static constexpr const char* kTemplate = "Prefabs/Ui/DialogPresent";
  static constexpr float kReviewWait = 5.0f;

  // The running-offer lock: one of the three actions has started.
  bool IsTwitter = false;
  // The review wait starts with the next frame step.
  bool isReviewPresent = false;

  // The coins an offer of this kind gives at the player's level (0 for Non).
  static int PresentCoins(Params::PresentType kind);

  void OnStart() override;
  void OnFrame() override;

  void OnClickMovie();
  void OnClickTwitter();
  void OnClickReview();
  void OnClickCancel();

  // Results. Each grants the bonus or closes the dialog, once, and only while the dialog
  // waits for a result.
  void AdMobRewardCollBack();
  void onAppLovinEventReceived(const std::string& ev);
  void VidmoAdsCallbak(VidmoShowResult result);
  void TwitterCallback(ShareResult result);
  Routine IEnumeratorReviewPresent();

  // One network's video, when it has one ready and is under its day cap: counted, then
  // shown. True when shown.
  bool AdMobPlay();
  bool AppLovinPlay();
  bool VidmoAdsPlay();

  static void Describe(TypeBuilder<DialogPresent>& t);

 protected:
  void OnBack() override { OnClickCancel(); }
  // After a refusal or a cancel: the bonus buttons come back.
  void OnGlide() override;

 private:
  // Takes the lock; false when an action runs already or the dialog closes.
  bool Lock();
  bool AwaitsResult() const { return IsTwitter && !IsClosing(); }
  void Grant(Params::PresentType kind);
  void Refuse();
};

class DialogPresentGet : public CanvasDialog {
 public:
  static constexpr const char* kTemplate = "Prefabs/Ui/DialogPresentGet";

  Handle<ps::RawImage> RawImage;

  // Shows and credits the coins of Params::PresentConfirmType.
  void OnStart() override;
  void OnClickOk();

  static void Describe(TypeBuilder<DialogPresentGet>& t);

 protected:
  // The backdrop is the picture of the child "RawImage".
  Graphic* FindBackdrop() override;
  void OnBack() override { OnClickOk(); }
  void OnGlide() override;
};

}  // namespace ps

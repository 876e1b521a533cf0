#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ps {

// The three rewarded-video networks. Each has one instance per process (the desktop one
// unless a test installed another; Install(nullptr) and ResetStatics put it back). Their
// reports arrive in the frame loop (see PostServiceResult), never inside the call.

// Shows a full-screen "video". The UI layer installs one that plays a few seconds with a
// close button and calls done(true) when it ran to the end, done(false) when closed early.
// With none installed the desktop networks report a full view at once.
using VideoPresenter =
    std::function<void(std::string_view network, std::function<void(bool watched)> done)>;
void SetVideoPresenter(VideoPresenter presenter);
// Runs the installed presenter, or reports a full view at once.
void PresentVideo(std::string_view network, std::function<void(bool watched)> done);
// Back to the desktop networks with no presenter and no handlers (tests).
void ResetVideoNetworks();

// First network: initialise, load, is-loaded, show; then a reward event (when the video was
// watched) and a close event. The handlers belong to the process, not to an instance.
// Desktop: loaded after Load while the setting "admob_video_ready" is true.
class AdMob {
 public:
  virtual ~AdMob() = default;
  static AdMob& Get();
  static void Install(std::unique_ptr<AdMob> network);
  static void SetRewardHandler(std::function<void()> handler);
  static void SetCloseHandler(std::function<void()> handler);

  virtual void Initialize(const std::string& app_id) = 0;
  virtual void Load(const std::string& unit_id) = 0;
  virtual bool IsLoaded() const = 0;
  // Shows the loaded video (used up: load again for the next); nothing when none is loaded.
  virtual void Show() = 0;

 protected:
  // Queues the reports of a show that ended: the reward (if watched), then the close.
  static void ReportShowEnded(bool watched);
  // Each report on its own, for networks that send them in another order.
  static void ReportReward();
  static void ReportClose();
};

// Second network: initialise, preload, is-ready, show. Every event goes as a text to the
// method of the first active object of the name it was told (SendMessage with a string):
// preload: "LOADEDREWARDED" or "LOADREWARDEDFAILED"; show: "DISPLAYEDREWARDED", then
// "REWARDAPPROVEDINFO" when watched, then "HIDDENREWARDED".
// Desktop: ready after a preload while the setting "applovin_video_ready" is true.
class AppLovin {
 public:
  static constexpr const char* kEventMethod = "onAppLovinEventReceived";
  virtual ~AppLovin() = default;
  static AppLovin& Get();
  static void Install(std::unique_ptr<AppLovin> network);
  // The receiver is looked up by name when each event is delivered.
  static void SetEventReceiver(std::string object_name, std::string method = kEventMethod);

  virtual void Initialize(const std::string& sdk_key) = 0;
  virtual void PreloadRewarded() = 0;
  virtual bool IsRewardedReady() const = 0;
  virtual void ShowRewarded() = 0;

 protected:
  static void SendEvent(std::string text);
};

// Third network: initialised, is-ready, show with a result receiver.
enum class VidmoShowResult { Failed = 0, Skipped = 1, Finished = 2 };
// Desktop: ready once initialised while the setting "vidmo_video_ready" is true.
class Vidmo {
 public:
  using ResultReceiver = std::function<void(VidmoShowResult)>;
  virtual ~Vidmo() = default;
  static Vidmo& Get();
  static void Install(std::unique_ptr<Vidmo> network);

  virtual void Initialize(const std::string& game_id) = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsReady() const = 0;
  // The receiver gets Finished, Skipped or Failed (Failed at once when not ready). Hold
  // handles, not pointers, in it: it runs in a later frame.
  virtual void Show(ResultReceiver receiver) = 0;

 protected:
  static void Report(ResultReceiver receiver, VidmoShowResult result);
};

}  // namespace ps

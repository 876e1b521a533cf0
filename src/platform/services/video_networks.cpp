/*
 * Simulates three rewarded-video networks on the desktop: initialisation and settings decide
 * whether a video counts as available. Each network's show call goes through PresentVideo, whose
 * callback says whether the video was watched to the end; that answer becomes handler calls, text
 * messages or a result code. These reports are queued with PostServiceResult, so game code is not
 * re-entered from its own call. The presenter, the handlers and the event receiver sit in one
 * shared AdState, so they outlive a replaced network instance.
 */
#include "platform/services/video_networks.h"

#include "platform/base/log.h"
#include "platform/io/settings.h"
#include "platform/scene/world.h"
#include "platform/services/results.h"

namespace ps {
namespace {

struct AdState {
  VideoPresenter presenter;
  std::function<void()> admob_reward, admob_close;
  std::string applovin_receiver, applovin_method = AppLovin::kEventMethod;
};
AdState& State() {
  static AdState s;
  return s;
}

class DesktopAdMob : public AdMob {
 public:
  void Initialize(const std::string&) override { initialized_ = true; }
  void Load(const std::string&) override {
    // Initialize must come first: a load before it leaves loaded_ false, and initialising later
    // does not change that until the next Load.
    loaded_ = initialized_ && Settings::GetBool("admob_video_ready", true);
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    if (!loaded_) {
      LogWarning("AdMob: no video loaded to show");
      return;
    }
    // Cleared before presenting, so a Load made while the video runs is not overwritten when it
    // ends.
    loaded_ = false;
    PresentVideo("AdMob", [](bool watched) { ReportShowEnded(watched); });
  }

 private:
  bool initialized_ = false;
  bool loaded_ = false;
};

class DesktopAppLovin : public AppLovin {
 public:
  void Initialize(const std::string&) override { initialized_ = true; }
  void PreloadRewarded() override {
    ready_ = initialized_ && Settings::GetBool("applovin_video_ready", true);
    SendEvent(ready_ ? "LOADEDREWARDED" : "LOADREWARDEDFAILED");
  }
  bool IsRewardedReady() const override { return ready_; }
  void ShowRewarded() override {
    if (!ready_) {
      LogWarning("AppLovin: no video ready to show");
      return;
    }
    ready_ = false;
    SendEvent("DISPLAYEDREWARDED");
    PresentVideo("AppLovin", [](bool watched) {
      if (watched) SendEvent("REWARDAPPROVEDINFO");
      SendEvent("HIDDENREWARDED");
    });
  }

 private:
  bool initialized_ = false;
  bool ready_ = false;
};

class DesktopVidmo : public Vidmo {
 public:
  void Initialize(const std::string&) override { initialized_ = true; }
  bool IsInitialized() const override { return initialized_; }
  // Computed on each call, with no load step and nothing used up by a show: once initialised, Show
  // can run again and again while the setting holds.
  bool IsReady() const override {
    return initialized_ && Settings::GetBool("vidmo_video_ready", true);
  }
  void Show(ResultReceiver receiver) override {
    if (!IsReady()) {
      Report(std::move(receiver), VidmoShowResult::Failed);
      return;
    }
    PresentVideo("Vidmo", [receiver = std::move(receiver)](bool watched) {
      Report(receiver, watched ? VidmoShowResult::Finished : VidmoShowResult::Skipped);
    });
  }

 private:
  bool initialized_ = false;
};

}  // namespace

void ResetVideoNetworks() {
  State() = AdState{};
  AdMob::Install(nullptr);
  AppLovin::Install(nullptr);
  Vidmo::Install(nullptr);
}

void SetVideoPresenter(VideoPresenter presenter) { State().presenter = std::move(presenter); }

// Hands done over to the presenter, which has to call it for the show to report an end. Without a
// presenter done(true) runs before this returns, so done must not be empty.
void PresentVideo(std::string_view network, std::function<void(bool watched)> done) {
  if (State().presenter)
    State().presenter(network, std::move(done));
  else
    done(true);
}

AdMob& AdMob::Get() { return *detail::ServiceSlot<AdMob, DesktopAdMob>(); }
void AdMob::Install(std::unique_ptr<AdMob> n) {
  detail::InstallService<AdMob, DesktopAdMob>(std::move(n));
}
void AdMob::SetRewardHandler(std::function<void()> h) { State().admob_reward = std::move(h); }
void AdMob::SetCloseHandler(std::function<void()> h) { State().admob_close = std::move(h); }

void AdMob::ReportShowEnded(bool watched) {
  if (watched) ReportReward();
  ReportClose();
}

// The handlers are looked up at delivery: one registered meanwhile still hears it.
void AdMob::ReportReward() {
  PostServiceResult([] {
    if (State().admob_reward) State().admob_reward();
  });
}

void AdMob::ReportClose() {
  PostServiceResult([] {
    if (State().admob_close) State().admob_close();
  });
}

AppLovin& AppLovin::Get() { return *detail::ServiceSlot<AppLovin, DesktopAppLovin>(); }
void AppLovin::Install(std::unique_ptr<AppLovin> n) {
  detail::InstallService<AppLovin, DesktopAppLovin>(std::move(n));
}
void AppLovin::SetEventReceiver(std::string object_name, std::string method) {
  State().applovin_receiver = std::move(object_name);
  State().applovin_method = std::move(method);
}

// The receiver's name, the method and the world are read at delivery, so a SetEventReceiver call
// also redirects events already queued. With no world, no name or no matching object the event is
// logged and dropped, not kept for later.
void AppLovin::SendEvent(std::string text) {
  PostServiceResult([text = std::move(text)] {
    const AdState& s = State();
    World* w = World::Current();
    Object* receiver =
        (w && !s.applovin_receiver.empty()) ? w->FindByName(s.applovin_receiver) : nullptr;
    if (!receiver) {
      LogDebug("AppLovin: event " + text + " has no receiver '" + s.applovin_receiver + "'");
      return;
    }
    receiver->SendMessage(s.applovin_method, text);
  });
}

Vidmo& Vidmo::Get() { return *detail::ServiceSlot<Vidmo, DesktopVidmo>(); }
void Vidmo::Install(std::unique_ptr<Vidmo> n) {
  detail::InstallService<Vidmo, DesktopVidmo>(std::move(n));
}

void Vidmo::Report(ResultReceiver receiver, VidmoShowResult result) {
  // Calling an empty std::function throws, so a show without a receiver just goes unreported.
  if (!receiver) return;
  PostServiceResult([receiver = std::move(receiver), result] { receiver(result); });
}

}  // namespace ps

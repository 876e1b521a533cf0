#pragma once
// Scriptable stand-ins for the outside services: each records the calls it gets and
// reports what the test set, through the same frame-loop queue as the desktop ones.
#include <string>
#include <vector>

#include "platform/services/analytics.h"
#include "platform/services/results.h"
#include "platform/services/share.h"
#include "platform/services/video_networks.h"

namespace ps::test {

class ScriptedAdMob : public AdMob {
 public:
  // Installs a new one as the process's network and returns it.
  static ScriptedAdMob& Install();
  std::vector<std::string> calls;  // "Initialize <id>", "Load <unit>", "Show"
  bool load_succeeds = true;
  bool watched = true;  // the next shows run to the end (reward, then close)
  bool close_first = false;  // a watched show reports its close before its reward

  void Initialize(const std::string& app_id) override;
  void Load(const std::string& unit_id) override;
  bool IsLoaded() const override { return loaded_; }
  void Show() override;

 private:
  bool loaded_ = false;
};

class ScriptedAppLovin : public AppLovin {
 public:
  static ScriptedAppLovin& Install();
  std::vector<std::string> calls;  // "Initialize <key>", "PreloadRewarded", "ShowRewarded"
  bool preload_succeeds = true;
  // Sent in this order by the next shows.
  std::vector<std::string> show_events = {"DISPLAYEDREWARDED", "REWARDAPPROVEDINFO",
                                          "HIDDENREWARDED"};

  void Initialize(const std::string& sdk_key) override;
  void PreloadRewarded() override;
  bool IsRewardedReady() const override { return ready_; }
  void ShowRewarded() override;

 private:
  bool ready_ = false;
};

class ScriptedVidmo : public Vidmo {
 public:
  static ScriptedVidmo& Install();
  std::vector<std::string> calls;  // "Initialize <id>", "Show"
  bool ready = true;               // once initialised
  VidmoShowResult show_result = VidmoShowResult::Finished;

  void Initialize(const std::string& game_id) override;
  bool IsInitialized() const override { return initialized_; }
  bool IsReady() const override { return initialized_ && ready; }
  void Show(ResultReceiver receiver) override;

 private:
  bool initialized_ = false;
};

// Which of the three networks have a video ready now: the first loads, the second preloads
// (both succeeding or failing as asked) and the third is initialised if it was not.
void SetVideosReady(ScriptedAdMob& first, ScriptedAppLovin& second, ScriptedVidmo& third,
                    bool first_ready, bool second_ready, bool third_ready);

class ScriptedShare : public Share {
 public:
  static ScriptedShare& Install();
  struct Request {
    std::string text, picture_path;
  };
  std::vector<Request> posts;
  ShareResult result = ShareResult::Done;
  void Post(const std::string& text, const std::string& picture_path,
            std::function<void(ShareResult)> done) override;
};

class ScriptedAnalytics : public Analytics {
 public:
  static ScriptedAnalytics& Install();
  struct Event {
    std::string content_type, item_name;
    long long value;
  };
  std::vector<Event> events;
  void LogSelectContent(const std::string& content_type, const std::string& item_name,
                        long long value) override {
    events.push_back({content_type, item_name, value});
  }
};

}  // namespace ps::test

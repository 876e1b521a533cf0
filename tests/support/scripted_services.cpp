/*
 * Records the calls made to the video and share services and answers them with outcomes a test
 * sets beforehand. Installing hands the object to its service's base class and keeps a reference
 * for the test. In the first two networks a load turns the success flag into readiness, which one
 * show uses up.
 */
#include "support/scripted_services.h"

namespace ps::test {
namespace {
template <typename T, typename Base>
T& InstallNew() {
  auto owned = std::make_unique<T>();
  // Taken before the move, which leaves `owned` null.
  T& ref = *owned;
  Base::Install(std::move(owned));
  return ref;
}
}  // namespace

ScriptedAdMob& ScriptedAdMob::Install() { return InstallNew<ScriptedAdMob, AdMob>(); }
void ScriptedAdMob::Initialize(const std::string& app_id) {
  calls.push_back("Initialize " + app_id);
}
void ScriptedAdMob::Load(const std::string& unit_id) {
  calls.push_back("Load " + unit_id);
  loaded_ = load_succeeds;
}
void ScriptedAdMob::Show() {
  calls.push_back("Show");
  // A show with nothing loaded is still recorded but reports nothing.
  if (!loaded_) return;
  loaded_ = false;
  if (watched && close_first) {
    ReportClose();
    ReportReward();
    return;
  }
  ReportShowEnded(watched);
}

ScriptedAppLovin& ScriptedAppLovin::Install() { return InstallNew<ScriptedAppLovin, AppLovin>(); }
void ScriptedAppLovin::Initialize(const std::string& key) { calls.push_back("Initialize " + key); }
void ScriptedAppLovin::PreloadRewarded() {
  calls.push_back("PreloadRewarded");
  ready_ = preload_succeeds;
  SendEvent(ready_ ? "LOADEDREWARDED" : "LOADREWARDEDFAILED");
}
void ScriptedAppLovin::ShowRewarded() {
  calls.push_back("ShowRewarded");
  if (!ready_) return;
  ready_ = false;
  for (const std::string& e : show_events) SendEvent(e);
}

ScriptedVidmo& ScriptedVidmo::Install() { return InstallNew<ScriptedVidmo, Vidmo>(); }
void ScriptedVidmo::Initialize(const std::string& id) {
  calls.push_back("Initialize " + id);
  initialized_ = true;
}
void ScriptedVidmo::Show(ResultReceiver receiver) {
  calls.push_back("Show");
  // Unlike the other two, this reports even when not ready, and a show leaves it ready for the
  // next.
  Report(std::move(receiver), IsReady() ? show_result : VidmoShowResult::Failed);
}

void SetVideosReady(ScriptedAdMob& first, ScriptedAppLovin& second, ScriptedVidmo& third,
                    bool first_ready, bool second_ready, bool third_ready) {
  // Set before the load, which copies the flag; changing it later does nothing until another load.
  first.load_succeeds = first_ready;
  first.Load("unit");
  second.preload_succeeds = second_ready;
  second.PreloadRewarded();
  third.ready = third_ready;
  if (!third.IsInitialized()) third.Initialize("game");
}

ScriptedShare& ScriptedShare::Install() { return InstallNew<ScriptedShare, Share>(); }
void ScriptedShare::Post(const std::string& text, const std::string& picture_path,
                         std::function<void(ShareResult)> done) {
  posts.push_back({text, picture_path});
  // `result` is copied now, so changing it afterwards affects only later posts.
  if (done) PostServiceResult([done = std::move(done), r = result] { done(r); });
}

ScriptedAnalytics& ScriptedAnalytics::Install() {
  return InstallNew<ScriptedAnalytics, Analytics>();
}

}  // namespace ps::test

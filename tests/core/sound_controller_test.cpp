#include "core/sound_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/params.h"
#include "platform/audio/audio.h"
#include "platform/scene/json.h"
#include "support/harness.h"

namespace ps {
namespace {

namespace fs = std::filesystem;
using Bgm = SoundController::BgmPlayType;

const fs::path kAssets = PS_ASSETS_DIR;

// With exceptions turned off, a missing or malformed file gives a discarded value instead of a
// throw. Callers have to check for that, through is_discarded() or contains(), before they use the
// contents.
Json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in, nullptr, false);
}

// "Sounds/bgm_main.wav" -> "bgm_main", the clip name the recorder reports.
std::string Stem(const std::string& file) { return fs::path(file).stem().string(); }

class SoundControllerTest : public ::testing::Test {
 protected:
  // Statics and cached clips outlive a test, so they are cleared before the template is built. A
  // failed build leaves sc_ null for SetUp to report, as a constructor cannot use the fatal
  // assertions.
  SoundControllerTest() {
    test::ResetStatics();
    ClearAudioClipCache();
    Object* o = h_.Build(Json::parse(R"({"template": "Prefabs/Core/SoundController"})"));
    sc_ = o ? o->Get<SoundController>() : nullptr;
  }
  // The time scale is static too: a 0 left behind would freeze the fades of the next test. h_ is
  // still alive here, because members are destroyed after this body.
  ~SoundControllerTest() override {
    World::SetTimeScale(1);
    test::ResetStatics();
    ClearAudioClipCache();
  }
  void SetUp() override { ASSERT_NE(sc_, nullptr); }

  // This is the live list, which grows as sounds play. Tests note its size before an action and
  // compare afterwards; a reference to one event should not be kept across further playing.
  const std::vector<AudioEvent>& Events() {
    return h_.world().GetSystem<AudioSystem>()->Recorder()->Events();
  }
  AudioSource* Music() { return SoundController::AudioChannel.at(0).Get(); }
  std::string MusicClip() { return Music()->clip ? Music()->clip->name : ""; }

  test::Harness h_;
  SoundController* sc_ = nullptr;
};

TEST_F(SoundControllerTest, ChannelsAreTheObjectsSourcesInOrder) {
  Object* o = h_.Find("SoundController");
  ASSERT_NE(o, nullptr);
  auto sources = o->GetAll<AudioSource>();
  ASSERT_EQ(sources.size(), 3u);
  ASSERT_EQ(SoundController::AudioChannel.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(SoundController::AudioChannel[i].Get(), sources[i]);
  EXPECT_EQ(sc_->BgmPlay, Bgm::Non);
}

// Every player named in the clip manifest plays its own clip: the effects on channel 1 (the
// charge sounds on channel 2), the music on channel 0 at once or after the battle fade.
TEST_F(SoundControllerTest, EveryPlayerPlaysItsClip) {
  const Json manifest = ReadJson(kAssets / "Sounds/clips.json");
  ASSERT_TRUE(manifest.contains("clips"));
  const std::set<std::string> charge = {"SeCatSpecialChargePlay", "SeCatSpecialChargePurinPlay",
                                        "SeCatSpecialChargeAttackPlay"};
  // Players missing from this set are expected to play once, among them the game over and stage
  // clear music and the first charge sound.
  const std::set<std::string> looping = {"BgmTitlePlay",
                                         "BgmShopPlay",
                                         "BgmMainPlay",
                                         "BgmBossPlay",
                                         "BgmCatSpecialPlay",
                                         "SeCatSpecialChargePurinPlay",
                                         "SeCatSpecialChargeAttackPlay"};
  for (const Json& e : manifest["clips"]) {
    const std::string player = e["player"];
    const size_t before = Events().size();
    ASSERT_TRUE(sc_->Call(player)) << player;
    // Long enough for the battle fade, which takes 20 frames, about 0.33 s, at 60 frames per
    // second. Before that the new piece has not started.
    h_.StepSeconds(0.4);
    // Fatal, since without a new event back() would return the one left by the previous player.
    ASSERT_GT(Events().size(), before) << player << " played nothing";
    const AudioEvent& last = Events().back();
    EXPECT_EQ(last.clip, Stem(e["file"])) << player;
    AudioEvent::Kind kind = AudioEvent::OneShot;
    // Effects are one-shots, except the charge sounds. Those and the music occupy their channel,
    // so they are recorded as Play or Loop.
    if (e["kind"] == "music" || charge.count(player))
      kind = looping.count(player) ? AudioEvent::Loop : AudioEvent::Play;
    EXPECT_EQ(last.kind, kind) << player;
  }
  // Channel 2 still holds the charge sound that the loop played last, so the clip name expected
  // below depends on the order of the manifest.
  const size_t before = Events().size();
  ASSERT_TRUE(sc_->Call("SeCatSpecialChargeStop"));
  ASSERT_EQ(Events().size(), before + 1);
  EXPECT_EQ(Events().back().kind, AudioEvent::Stop);
  EXPECT_EQ(Events().back().clip, "se_cat_special_charge_attack");
}

// The special attack outranks the boss, and the boss outranks the main piece, whatever was current
// before. BgmPlay changes at the call, while the channel gets the new clip only when the fade
// ends, hence the two separate checks.
TEST_F(SoundControllerTest, BattleMusicPriority) {
  struct Case {
    bool special, boss;
    Bgm before, after;
    const char* clip;  // what channel 0 holds once the fade is over
  } cases[] = {
      {false, false, Bgm::Non, Bgm::Main, "bgm_main"},
      {false, true, Bgm::Non, Bgm::Boss, "bgm_boss"},
      {true, false, Bgm::Non, Bgm::CatSpecial, "bgm_cat_special"},
      {true, true, Bgm::Non, Bgm::CatSpecial, "bgm_cat_special"},
      {false, false, Bgm::Title, Bgm::Main, "bgm_main"},
      // The special ends with a boss alive: back to the boss piece.
      {false, true, Bgm::CatSpecial, Bgm::Boss, "bgm_boss"},
      // The boss has died.
      {false, false, Bgm::Boss, Bgm::Main, "bgm_main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "special " << c.special << " boss " << c.boss << " from "
                                    << static_cast<int>(c.before));
    sc_->BgmStop();
    // Set by hand to stand for the piece that was current, without playing it. BgmStop comes first
    // because it resets this value to Non.
    sc_->BgmPlay = c.before;
    Params::isCatSpecial = c.special;
    Params::isBoss = c.boss;
    sc_->BgmMainPlay();
    EXPECT_EQ(sc_->BgmPlay, c.after);
    h_.StepSeconds(0.5);
    EXPECT_EQ(MusicClip(), c.clip);
    EXPECT_TRUE(Music()->loop);
    EXPECT_TRUE(Music()->IsPlaying());
  }
}

TEST_F(SoundControllerTest, APlayingBattlePieceIsNotRestarted) {
  sc_->BgmMainPlay();
  h_.StepSeconds(0.5);
  const size_t before = Events().size();
  sc_->BgmMainPlay();
  // A fade lowers the volume to 0.9 within the call itself, so a full 1.0 here shows that none
  // began.
  EXPECT_EQ(Music()->volume, 1.0f) << "no new fade";
  // A boss that appears during the special attack waits for its end.
  Params::isCatSpecial = true;
  sc_->BgmCatSpecialPlay();
  h_.StepSeconds(0.5);
  Params::isBoss = true;
  // Refused while the special attack runs, and the BgmMainPlay call after it also keeps the
  // special. The boss piece comes in only once isCatSpecial is false and BgmMainPlay chooses
  // again.
  sc_->BgmBossPlay();
  EXPECT_EQ(sc_->BgmPlay, Bgm::CatSpecial);
  sc_->BgmMainPlay();
  h_.StepSeconds(0.5);
  EXPECT_EQ(MusicClip(), "bgm_cat_special");
  ASSERT_EQ(Events().size(), before + 2) << "one stop and one start, for the special";
  Params::isCatSpecial = false;
  sc_->BgmMainPlay();
  h_.StepSeconds(0.5);
  EXPECT_EQ(MusicClip(), "bgm_boss");
}

// Ten steps of 0.03 s, each ending at the first frame at which its time has passed: the
// second frame at 60 frames per second (also the third at 100, the first at 30).
TEST_F(SoundControllerTest, BattleFadeSteps) {
  struct Case {
    double fps;
    int frames_per_step;
  } cases[] = {{60, 2}, {100, 3}, {30, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " frames per second");
    h_.world().SetFixedDelta(1 / c.fps);
    sc_->BgmStop();
    sc_->BgmTitlePlay();
    ASSERT_EQ(MusicClip(), "bgm_title");
    sc_->BgmMainPlay();
    EXPECT_FLOAT_EQ(Music()->volume, 0.9f) << "the first step comes at once";
    const int frames = 10 * c.frames_per_step;
    // Stops one frame short, because the last frame swaps the pieces and is checked on its own
    // below. At 60 frames per second that is frame 20.
    for (int frame = 1; frame < frames; ++frame) {
      h_.Step();
      // Integer division holds the volume between steps. With two frames per step, frame 1 gives
      // 0.9, frames 2 and 3 give 0.8, and frames 18 and 19 give 0.
      const float expected = static_cast<float>(9 - frame / c.frames_per_step) / 10.0f;
      EXPECT_FLOAT_EQ(Music()->volume, expected) << "frame " << frame;
      EXPECT_EQ(MusicClip(), "bgm_title") << "the old piece plays on while it fades";
      EXPECT_TRUE(Music()->IsPlaying());
    }
    h_.Step();
    EXPECT_FLOAT_EQ(Music()->volume, 1.0f);
    EXPECT_EQ(MusicClip(), "bgm_main");
    EXPECT_EQ(Events().back().kind, AudioEvent::Loop);
    EXPECT_EQ(Events().back().clip, "bgm_main");
  }
}

TEST_F(SoundControllerTest, FadesStandStillAtTimeScaleZero) {
  sc_->BgmTitlePlay();
  h_.Step(6);
  World::SetTimeScale(0);
  sc_->BgmMainPlay();
  sc_->SeClosePlay();
  // Counted after both calls, as the close sound is itself an event. Both fades have taken their
  // first step by now, yet the volume is 0.9 and not 0.8: the second call does not lower it
  // further.
  const size_t before = Events().size();
  h_.Step(300);
  EXPECT_FLOAT_EQ(Music()->volume, 0.9f);
  EXPECT_EQ(MusicClip(), "bgm_title");
  EXPECT_EQ(Events().size(), before);
  World::SetTimeScale(1);
  // One second outlasts both fades, the longer of which needs 45 frames, or 0.75 s, at 60 frames
  // per second.
  h_.StepSeconds(1);
  EXPECT_EQ(MusicClip(), "bgm_main");
}

TEST_F(SoundControllerTest, MusicOffStopsNothingButBgmStop) {
  sc_->BgmTitlePlay();
  Params::SettingBgm = false;
  const size_t before = Events().size();
  for (bool special : {false, true}) {
    for (bool boss : {false, true}) {
      Params::isCatSpecial = special;
      Params::isBoss = boss;
      for (const char* player :
           {"BgmTitlePlay", "BgmShopPlay", "BgmGameOverPlay", "BgmStageClearPlay", "BgmMainPlay",
            "BgmCatSpecialPlay", "BgmBossPlay"}) {
        ASSERT_TRUE(sc_->Call(player));
        // Gives a fade that should not have started the time to change the clip. The seven players
        // run under all four flag combinations, 28 calls that together must record no event.
        h_.StepSeconds(0.5);
        EXPECT_EQ(sc_->BgmPlay, Bgm::Title) << player;
        EXPECT_EQ(MusicClip(), "bgm_title") << player;
        EXPECT_FLOAT_EQ(Music()->volume, 1.0f) << player;
      }
    }
  }
  EXPECT_EQ(Events().size(), before);
  EXPECT_TRUE(Music()->IsPlaying());

  // Stopping works even with music off, and it also clears BgmPlay. The title piece therefore
  // counts as new when music is switched on again.
  sc_->BgmStop();
  EXPECT_EQ(sc_->BgmPlay, Bgm::Non);
  EXPECT_FALSE(Music()->IsPlaying());
  EXPECT_EQ(Events().back().kind, AudioEvent::Stop);
  sc_->BgmTitlePlay();
  EXPECT_EQ(sc_->BgmPlay, Bgm::Non) << "stays off while music is off";
  EXPECT_FALSE(Music()->IsPlaying());

  // Switching music on in the settings dialog starts the title piece at once.
  Params::SettingBgm = true;
  sc_->BgmTitlePlay();
  EXPECT_EQ(sc_->BgmPlay, Bgm::Title);
  EXPECT_TRUE(Music()->IsPlaying());
}

// Nine steps of 0.07 s (five frames each at 60 frames per second, seven at 100), then
// silence; the music is neither stopped nor forgotten.
TEST_F(SoundControllerTest, SeCloseFadesTheMusicOut) {
  struct Case {
    double fps;
    int frames_per_step;
  } cases[] = {{60, 5}, {100, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " frames per second");
    h_.world().SetFixedDelta(1 / c.fps);
    sc_->BgmStop();
    // The previous case faded the channel to 0, so the volume is put back by hand before the next
    // one.
    Music()->volume = 1;
    sc_->BgmShopPlay();
    sc_->SeClosePlay();
    EXPECT_EQ(Events().back().kind, AudioEvent::OneShot);
    EXPECT_EQ(Events().back().clip, "se_close");
    EXPECT_FLOAT_EQ(Music()->volume, 0.9f);
    // Includes the last frame, unlike the battle fade, because no new piece takes over. At 60
    // frames per second, frame 45 gives 9 - 45 / 5 = 0.
    for (int frame = 1; frame <= 9 * c.frames_per_step; ++frame) {
      h_.Step();
      const float expected = static_cast<float>(9 - frame / c.frames_per_step) / 10.0f;
      EXPECT_FLOAT_EQ(Music()->volume, expected) << "frame " << frame;
    }
    // A further second shows that the volume stays at 0 and is not brought back when the fade
    // ends.
    h_.StepSeconds(1);
    EXPECT_FLOAT_EQ(Music()->volume, 0.0f);
    EXPECT_TRUE(Music()->IsPlaying());
    EXPECT_EQ(sc_->BgmPlay, Bgm::Shop);
  }
}

TEST_F(SoundControllerTest, EffectsOffSilenceEveryEffectAndTheCloseFade) {
  sc_->BgmShopPlay();
  // Started while effects are still on, so that channel 2 has a loop running. The stop call
  // further down must then leave it alone, because stopping a charge sound also obeys SettingSe.
  sc_->SeCatSpecialChargePurinPlay();
  Params::SettingSe = false;
  const size_t before = Events().size();
  const Json manifest = ReadJson(kAssets / "Sounds/clips.json");
  for (const Json& e : manifest["clips"]) {
    // Music is still switched on here, so its players would record events and spoil the count.
    if (e["kind"] != "effect") continue;
    ASSERT_TRUE(sc_->Call(e["player"].get<std::string>()));
  }
  sc_->SeCatSpecialChargeStop();
  h_.StepSeconds(1);
  EXPECT_EQ(Events().size(), before);
  EXPECT_FLOAT_EQ(Music()->volume, 1.0f) << "no fade";
  EXPECT_TRUE(SoundController::AudioChannel[2]->IsPlaying()) << "the charge loop was not stopped";
}

// The channels are the sources of the controller loaded last; a scene without one leaves
// the players harmless.
TEST_F(SoundControllerTest, PlayersWithoutChannelsDoNothing) {
  h_.world().Destroy(h_.Find("SoundController"));
  h_.Step();
  // This object has no audio sources, so loading it must leave the channel list empty and not keep
  // the sources of the destroyed controller.
  Object* bare = h_.Build(Json::parse(R"({"name": "SoundController",
    "components": [{"type": "SoundController"}]})"));
  auto* sc = bare->Get<SoundController>();
  EXPECT_TRUE(SoundController::AudioChannel.empty());
  const size_t before = Events().size();
  sc->BgmTitlePlay();
  sc->BgmMainPlay();
  sc->SeClosePlay();
  sc->SeClickPlay();
  sc->SeCatSpecialChargePlay();
  h_.StepSeconds(1);
  EXPECT_EQ(Events().size(), before);
  // The current piece is tracked even without a channel to play it on.
  EXPECT_EQ(sc->BgmPlay, Bgm::Main);
}

// The template names every clip field of the controller, and the clips of the manifest.
TEST(SoundControllerTemplateTest, FillsEveryClipFromTheManifest) {
  test::Harness h;
  const Json manifest = ReadJson(kAssets / "Sounds/clips.json");
  const Json tmpl = ReadJson(kAssets / "Prefabs/Core/SoundController.json");
  ASSERT_FALSE(tmpl.is_discarded());
  EXPECT_EQ(tmpl.value("name", ""), "SoundController");
  // Points into tmpl and stays null if no component has the right type, which the assertion after
  // the loop catches.
  const Json* fields = nullptr;
  for (const Json& c : tmpl["components"])
    if (c["type"] == "SoundController") fields = &c;
  ASSERT_NE(fields, nullptr);
  const TypeInfo* type = h.world().GetRegistry().Find<SoundController>();
  ASSERT_NE(type, nullptr);
  std::set<std::string> registered, named;
  for (const auto& [name, reader] : type->fields) registered.insert(name);
  for (const Json& e : manifest["clips"]) {
    const std::string clip = e["clip"];
    named.insert(clip);
    // A field missing from the template reads as "" and fails here under the name of its clip.
    EXPECT_EQ(fields->value(clip, ""), e["file"]) << clip;
    EXPECT_TRUE(type->FindMethod(e["player"].get<std::string>())) << e["player"];
  }
  // Compared as whole sets, so a clip field without a manifest entry fails just like an entry
  // without a field. Sets drop duplicates, which makes the 63 below a count of different names.
  EXPECT_EQ(registered, named);
  EXPECT_EQ(named.size(), 63u);
}

// Every sound file that a scene or template names exists and decodes.
TEST(SoundControllerTemplateTest, EveryNamedClipDecodes) {
  test::Harness h;
  // A clip cached by an earlier test could hide a file that is now missing or broken.
  ClearAudioClipCache();
  std::set<std::string> files;
  // A std::function, because the lambda has to call itself by name. It walks arrays and objects to
  // any depth, looking at values and not at keys, and the set keeps a file named in several places
  // from being loaded twice.
  std::function<void(const Json&)> collect = [&](const Json& j) {
    if (j.is_string()) {
      const std::string s = j;
      if (s.ends_with(".wav") || s.ends_with(".ogg")) files.insert(s);
    } else if (j.is_structured()) {
      for (const Json& v : j) collect(v);
    }
  };
  for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
    if (entry.path().extension() != ".json") continue;
    const Json j = ReadJson(entry.path());
    ASSERT_FALSE(j.is_discarded()) << entry.path();
    collect(j);
  }
  // A lower bound, as scenes may name sounds beyond the controller's 63. It also keeps the test
  // from succeeding when the walk finds nothing.
  EXPECT_GE(files.size(), 63u);
  for (const std::string& f : files) {
    AudioClipPtr clip = LoadAudioClip(f);
    ASSERT_NE(clip, nullptr) << f;
    EXPECT_GT(clip->length, 0.0f) << f;
  }
  ClearAudioClipCache();
}

}  // namespace
}  // namespace ps

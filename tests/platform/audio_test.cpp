#include "platform/audio/audio.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/log.h"
#include "platform/scene/json.h"
#include "support/harness.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

// A mono 16-bit WAV of silence.
std::string Wav(int rate, float seconds) {
  // At 22050 Hz, 0.5 s gives 11025 samples, hence 22050 bytes of data.
  auto samples = static_cast<std::uint32_t>(static_cast<float>(rate) * seconds);
  std::uint32_t data = samples * 2;
  std::string s = "RIFF";
  // Writes the low byte first, as WAV requires, whatever the byte order of the machine.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&](std::uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
  };
  // The RIFF size leaves out the 8 bytes of the tag and the size itself: 44 header bytes less 8 is
  // 36.
  u32(36 + data);
  s += "WAVEfmt ";
  u32(16);
  // Format 1 is uncompressed PCM, followed by the channel count of one.
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per sample frame. With one 16-bit channel a frame is 2 bytes.
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  s += "data";
  u32(data);
  s.append(data, '\0');
  return s;
}

class AudioTest : public ::testing::Test {
 protected:
  // Each test has its own folder but reuses the same relative paths, so a clip cached by an
  // earlier test must not be found here.
  AudioTest() {
    dir_.Write("Sounds/se_hit.wav", Wav(22050, 0.5f));
    dir_.Write("Sounds/bgm_title.wav", Wav(8000, 2.0f));
    dir_.Write("Sounds/broken.wav", "RIFF....WAVEjunk");
    ClearAudioClipCache();
  }
  ~AudioTest() override { ClearAudioClipCache(); }

  // Returns a snapshot, so call it again after further steps. It needs the headless harness: a
  // windowed world has no recorder.
  std::vector<AudioEvent> Events() {
    return h_.world().GetSystem<AudioSystem>()->Recorder()->Events();
  }

  // Must stay declared before the harness, which takes its path during construction and is
  // destroyed first.
  test::TempDir dir_;
  test::Harness h_{{.assets_dir = dir_.path().string()}};
};

TEST_F(AudioTest, ClipsKnowTheirLengthAndBadFilesFail) {
  AudioClipPtr hit = LoadAudioClip("Sounds/se_hit.wav");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name, "se_hit");
  EXPECT_NEAR(hit->length, 0.5f, 1e-3f);
  EXPECT_EQ(LoadAudioClip("Sounds/se_hit.wav"), hit) << "cached";
  for (const char* bad : {"Sounds/missing.wav", "Sounds/broken.wav", "Sounds/se_hit.mp3"})
    EXPECT_EQ(LoadAudioClip(bad), nullptr) << bad;

  std::string error;
  Json j = Json::parse(
      R"({"name": "S", "components": [{"type": "AudioSource", "clip": "Sounds/missing.ogg"}]})");
  EXPECT_EQ(BuildFromJson(h_.world(), j, "bad", nullptr, &error), nullptr);
  EXPECT_NE(error.find("Sounds/missing.ogg"), std::string::npos) << error;
}

TEST_F(AudioTest, OggLengthFromTheStream) {
  std::string file = dir_.File("Sounds/jingle.ogg");
  std::string cmd = "sox -n -r 44100 -c 1 '" + file + "' synth 1.25 sine 440 2>/dev/null";
  // A missing sox also gives a non-zero status, so the test is skipped rather than failed.
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
  AudioClipPtr clip = LoadAudioClip("Sounds/jingle.ogg");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length, 1.25f, 0.01f);
}

TEST_F(AudioTest, PlayEndsAfterTheClipLoopGoesOnUntilStopped) {
  Object* o = h_.Build(Json::parse(R"({"name": "Se", "components": [
    {"type": "AudioSource", "clip": "Sounds/se_hit.wav", "volume": 0.8}]})"));
  auto* se = o->Get<AudioSource>();
  se->Play();
  EXPECT_TRUE(se->IsPlaying());
  h_.StepSeconds(0.3);
  EXPECT_TRUE(se->IsPlaying());
  EXPECT_NEAR(se->Time(), 0.3f, 0.02f);
  // Now 0.55 s in all, just past the clip's 0.5 s.
  h_.StepSeconds(0.25);
  EXPECT_FALSE(se->IsPlaying()) << "a clip of 0.5 s has ended";

  Object* m = h_.Build(Json::parse(R"({"name": "Bgm", "components": [
    {"type": "AudioSource", "clip": "Sounds/bgm_title.wav", "loop": true, "play_on_start": true}]})"));
  auto* bgm = m->Get<AudioSource>();
  h_.StepSeconds(5);
  EXPECT_TRUE(bgm->IsPlaying()) << "a loop outlasts its clip";
  // The time wraps with the loop: 5 s into a 2 s clip is about 1 s into its third pass.
  EXPECT_LT(bgm->Time(), 2.0f);
  bgm->Pause();
  EXPECT_FALSE(bgm->IsPlaying());
  bgm->UnPause();
  EXPECT_TRUE(bgm->IsPlaying());
  bgm->Stop();
  EXPECT_FALSE(bgm->IsPlaying());

  auto ev = Events();
  // The natural end of "se_hit" records nothing, and a looping start counts as Loop rather than
  // Play, which leaves five events.
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0].kind, AudioEvent::Play);
  EXPECT_EQ(ev[0].clip, "se_hit");
  EXPECT_FLOAT_EQ(ev[0].volume, 0.8f);
  EXPECT_EQ(ev[1].kind, AudioEvent::Loop);
  EXPECT_EQ(ev[1].clip, "bgm_title");
  EXPECT_EQ(ev[2].kind, AudioEvent::Pause);
  EXPECT_EQ(ev[3].kind, AudioEvent::Resume);
  EXPECT_EQ(ev[4].kind, AudioEvent::Stop);
}

TEST_F(AudioTest, OneShotsOverlapAndDisablingStopsTheClip) {
  Object* o = h_.Build(Json::parse(R"({"name": "Se", "components": [
    {"type": "AudioSource", "clip": "Sounds/bgm_title.wav", "loop": true, "volume": 0.5}]})"));
  auto* src = o->Get<AudioSource>();
  AudioClipPtr hit = LoadAudioClip("Sounds/se_hit.wav");
  src->Play();
  src->PlayOneShot(hit, 0.5f);
  // Six steps are 0.1 s, so the first 0.5 s shot is still sounding when the second starts.
  h_.Step(6);
  src->PlayOneShot(hit);
  const RecordingAudio* rec = h_.world().GetSystem<AudioSystem>()->Recorder();
  EXPECT_EQ(rec->ActiveVoices(), 3) << "the loop and two overlapping one-shots";
  EXPECT_TRUE(src->IsPlaying()) << "one-shots leave the clip alone";
  auto ev = Events();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[1].kind, AudioEvent::OneShot);
  EXPECT_FLOAT_EQ(ev[1].volume, 0.25f) << "the source's volume times the scale";

  o->SetActive(false);
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(Events().back().kind, AudioEvent::Stop);
  // Longer than either shot, so both run out although their object is inactive.
  h_.StepSeconds(0.6);
  EXPECT_EQ(rec->ActiveVoices(), 0) << "the one-shots played out";
}

// A long run (an hour of play makes tens of thousands of events) keeps its latest events
// and counts every one, rather than keeping them all.
TEST_F(AudioTest, ALongRunKeepsItsLatestEventsAndCountsEveryOne) {
  Object* o = h_.Build(Json::parse(R"({"name": "Se", "components": [{"type": "AudioSource"}]})"));
  auto* src = o->Get<AudioSource>();
  AudioClipPtr hit = LoadAudioClip("Sounds/se_hit.wav");
  constexpr int kShots = 50000;
  for (int i = 0; i < kShots; ++i) src->PlayOneShot(hit, i % 2 ? 0.5f : 1.0f);
  const RecordingAudio* rec = h_.world().GetSystem<AudioSystem>()->Recorder();
  EXPECT_EQ(rec->Count(AudioEvent::OneShot, "se_hit"), kShots);
  EXPECT_EQ(h_.OneShots("se_hit"), kShots);
  EXPECT_GE(rec->Events().size(), RecordingAudio::kKeptEvents);
  EXPECT_LE(rec->Events().size(), 2 * RecordingAudio::kKeptEvents);
  EXPECT_FLOAT_EQ(rec->Events().back().volume, 0.5f) << "the last one is kept";
}

// A windowed run with no working sound device falls back to SDL's silent driver.
TEST_F(AudioTest, NoDeviceFallsBackToSilenceAndSaysSoOnce) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::vector<std::string> warnings;
  // The sink holds a reference to the local list, so the previous one must be put back before this
  // test returns.
  LogSink previous = SetLogSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  // Two worlds meet the same bad driver, yet only one warning may appear in total.
  for (int i = 0; i < 2; ++i) {
    WorldOptions wo;
    wo.headless = false;
    wo.assets_dir = dir_.path().string();
    World world(test::GameRegistry(), wo);
    auto* audio = world.GetSystem<AudioSystem>();
    EXPECT_STREQ(audio->OutputName(), "silent");
    EXPECT_EQ(audio->Recorder(), nullptr);
    Object* o = world.CreateObject("Se");
    auto* src = o->Add<AudioSource>();
    src->clip = LoadAudioClip("Sounds/se_hit.wav");
    src->Play();
    EXPECT_TRUE(src->IsPlaying());
    src->Stop();
    EXPECT_FALSE(src->IsPlaying());
  }
  SetLogSink(previous);
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("silently"), std::string::npos);
}

}  // namespace
}  // namespace ps

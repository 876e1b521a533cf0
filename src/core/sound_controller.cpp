#include "core/sound_controller.h"

#include "core/params.h"
#include "platform/scene/world.h"

namespace ps {

std::vector<Handle<AudioSource>> SoundController::AudioChannel;

void SoundController::Describe(TypeBuilder<SoundController>& b) {
  b.Field("BgmMain", &SoundController::BgmMain)
      .Field("BgmTitle", &SoundController::BgmTitle)
      .Field("BgmShop", &SoundController::BgmShop)
      .Field("BgmGameOver", &SoundController::BgmGameOver)
      .Field("BgmStageClear", &SoundController::BgmStageClear)
      .Field("BgmCatSpecial", &SoundController::BgmCatSpecial)
      .Field("BgmBoss", &SoundController::BgmBoss)
      .Field("SeClose", &SoundController::SeClose)
      .Field("SeCatSpecialCharge", &SoundController::SeCatSpecialCharge)
      .Field("SeCatSpecialChargePurin", &SoundController::SeCatSpecialChargePurin)
      .Field("SeCatSpecialChargeAttack", &SoundController::SeCatSpecialChargeAttack)
      .Method("BgmTitlePlay", &SoundController::BgmTitlePlay)
      .Method("BgmShopPlay", &SoundController::BgmShopPlay)
      .Method("BgmGameOverPlay", &SoundController::BgmGameOverPlay)
      .Method("BgmStageClearPlay", &SoundController::BgmStageClearPlay)
      .Method("BgmMainPlay", &SoundController::BgmMainPlay)
      .Method("BgmCatSpecialPlay", &SoundController::BgmCatSpecialPlay)
      .Method("BgmBossPlay", &SoundController::BgmBossPlay)
      .Method("BgmStop", &SoundController::BgmStop)
      .Method("SeClosePlay", &SoundController::SeClosePlay)
      .Method("SeCatSpecialChargePlay", &SoundController::SeCatSpecialChargePlay)
      .Method("SeCatSpecialChargePurinPlay", &SoundController::SeCatSpecialChargePurinPlay)
      .Method("SeCatSpecialChargeAttackPlay", &SoundController::SeCatSpecialChargeAttackPlay)
      .Method("SeCatSpecialChargeStop", &SoundController::SeCatSpecialChargeStop);
// For SeCoin this registers the field "SeCoin" and the method "SeCoinPlay". Adding a name to the
// effect list is therefore enough to declare, define and register it.
#define PS_DESCRIBE_EFFECT(name)          \
  b.Field(#name, &SoundController::name); \
  b.Method(#name "Play", &SoundController::name##Play);
  PS_ONE_SHOT_EFFECTS(PS_DESCRIBE_EFFECT)
#undef PS_DESCRIBE_EFFECT
}

void SoundController::OnCreate() {
  // The list is shared, so the entries of the previous controller must go first; otherwise index 0
  // would still mean the old scene's music source.
  AudioChannel.clear();
  for (AudioSource* source : object().GetAll<AudioSource>()) AudioChannel.emplace_back(source);
}

AudioSource* SoundController::Channel(size_t index) {
  // The result is null both for an index the object has no source for and for a handle that no
  // longer resolves, so callers test it at each use.
  return index < AudioChannel.size() ? AudioChannel[index].Get() : nullptr;
}

// ---- Music ----

void SoundController::PlayAtOnce(BgmPlayType piece, const AudioClipPtr& clip, bool loop) {
  // Asking for the piece already recorded does nothing, so a repeated call does not restart it.
  // With the setting off BgmPlay is left alone, so the same request works once music is switched
  // on. A piece that does not loop stays recorded after its end and needs another piece or BgmStop
  // before it can play again.
  if (!Params::SettingBgm || BgmPlay == piece) return;
  BgmPlay = piece;
  if (AudioSource* music = Channel(0)) {
    music->clip = clip;
    music->loop = loop;
    music->Play();
  }
}

void SoundController::BgmTitlePlay() { PlayAtOnce(BgmPlayType::Title, BgmTitle, true); }
void SoundController::BgmShopPlay() { PlayAtOnce(BgmPlayType::Shop, BgmShop, true); }
void SoundController::BgmGameOverPlay() { PlayAtOnce(BgmPlayType::GameOver, BgmGameOver, false); }
void SoundController::BgmStageClearPlay() {
  PlayAtOnce(BgmPlayType::StageClear, BgmStageClear, false);
}

// Once the stage is cleared no battle piece starts again: the clear music plays to its end.
void SoundController::BgmMainPlay() {
  if (Params::isStageClear) return;
  if (Params::isCatSpecial) {
    BgmCatSpecialPlay();
  } else if (Params::isBoss) {
    BgmBossPlay();
  } else if (Params::SettingBgm && BgmPlay != BgmPlayType::Main) {
    BgmPlay = BgmPlayType::Main;
    StartRoutine(IEnumeratorFadeOut2Main());
  }
}

void SoundController::BgmCatSpecialPlay() {
  if (Params::isStageClear || !Params::SettingBgm || BgmPlay == BgmPlayType::CatSpecial) return;
  BgmPlay = BgmPlayType::CatSpecial;
  StartRoutine(IEnumeratorFadeOut2CatSpecial());
}

void SoundController::BgmBossPlay() {
  if (Params::isStageClear || Params::isCatSpecial || !Params::SettingBgm ||
      BgmPlay == BgmPlayType::Boss)
    return;
  BgmPlay = BgmPlayType::Boss;
  StartRoutine(IEnumeratorFadeOut2Boss());
}

void SoundController::BgmStop() {
  if (BgmPlay == BgmPlayType::Non) return;
  // Going back to Non lets the same piece be started again later.
  BgmPlay = BgmPlayType::Non;
  if (AudioSource* music = Channel(0)) music->Stop();
}

Routine SoundController::IEnumeratorFadeOut2Main() { return FadeOut2(BgmMain); }
Routine SoundController::IEnumeratorFadeOut2CatSpecial() { return FadeOut2(BgmCatSpecial); }
Routine SoundController::IEnumeratorFadeOut2Boss() { return FadeOut2(BgmBoss); }

// The old piece plays on while it fades; a routine running alongside sets the volume at its
// own steps, and whichever ends last sets the clip. A stage cleared meanwhile ends the fade at
// its next step, at full volume and with the clear music left playing.
Routine SoundController::FadeOut2(AudioClipPtr clip) {
  for (int tenths = 9; tenths >= 0 && !Params::isStageClear; --tenths) {
    if (AudioSource* music = Channel(0)) music->volume = static_cast<float>(tenths) / 10.0f;
    co_await WaitSeconds(0.03);
  }
  if (AudioSource* music = Channel(0)) {
    music->volume = 1;
    if (Params::isStageClear) co_return;
    music->clip = clip;
    music->loop = true;
    music->Play();
  }
}

Routine SoundController::IEnumeratorFadeOut() {
  // Nine steps of 0.07 seconds take about 0.63 seconds from 0.9 to 0.1, then the volume goes to 0.
  // The source is not stopped and the volume is not restored here.
  for (int tenths = 9; tenths >= 1; --tenths) {
    if (AudioSource* music = Channel(0)) music->volume = static_cast<float>(tenths) / 10.0f;
    co_await WaitSeconds(0.07);
  }
  if (AudioSource* music = Channel(0)) music->volume = 0;
}

// ---- Effects ----

void SoundController::OneShot(const AudioClipPtr& clip) {
  if (!Params::SettingSe) return;
  // The clip is passed along with the call, so the source's own clip stays unset, unlike in
  // Charge.
  if (AudioSource* effects = Channel(1)) effects->PlayOneShot(clip);
}

// Runs over the same list that declares the players in the header, so declarations and definitions
// cannot drift apart.
#define PS_DEFINE_EFFECT_PLAYER(name) \
  void SoundController::name##Play() { OneShot(name); }
PS_ONE_SHOT_EFFECTS(PS_DEFINE_EFFECT_PLAYER)
#undef PS_DEFINE_EFFECT_PLAYER

// The music is not stopped and BgmPlay stays: the next scene brings its own controller.
void SoundController::SeClosePlay() {
  // OneShot tests the setting too, but this test also covers the fade: with effects off the music
  // keeps its volume.
  if (!Params::SettingSe) return;
  OneShot(SeClose);
  StartRoutine(IEnumeratorFadeOut());
}

void SoundController::Charge(const AudioClipPtr& clip, bool loop) {
  if (!Params::SettingSe) return;
  if (AudioSource* charge = Channel(2)) {
    // The channel holds one clip at a time, so each charge sound replaces the one before. Having a
    // source of its own lets a looping charge be stopped without touching the effects on channel
    // 1.
    charge->clip = clip;
    charge->loop = loop;
    charge->Play();
  }
}

void SoundController::SeCatSpecialChargePlay() { Charge(SeCatSpecialCharge, false); }
void SoundController::SeCatSpecialChargePurinPlay() { Charge(SeCatSpecialChargePurin, true); }
void SoundController::SeCatSpecialChargeAttackPlay() { Charge(SeCatSpecialChargeAttack, true); }

void SoundController::SeCatSpecialChargeStop() {
  if (!Params::SettingSe) return;
  if (AudioSource* charge = Channel(2)) charge->Stop();
}

}  // namespace ps

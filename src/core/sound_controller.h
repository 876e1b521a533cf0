#pragma once
// The music and sound effects of a scene. Each scene has one SoundController on its object
// "SoundController" (the template "Prefabs/Core/SoundController"); other components find it
// by that name and call its players. Music plays only while Params::SettingBgm is on, effects
// only while Params::SettingSe is on.
#include <vector>

#include "platform/audio/audio.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"
#include "platform/scene/routine.h"

namespace ps {

// The effects that play once on channel 1; each X(Name) is a clip field `Name` and its
// player `NamePlay()`. SeClose (which also fades the music) and the three charge sounds of
// channel 2 have players of their own.
#define PS_ONE_SHOT_EFFECTS(X) \
  X(SeClick)                   \
  X(SeYes)                     \
  X(SeNo)                      \
  X(SeWarning)                 \
  X(SeCoin)                    \
  X(SeCoinGet)                 \
  X(SeCamera)                  \
  X(SeCount)                   \
  X(SeFlash)                   \
  X(SeCatAttack1)              \
  X(SeCatAttack2)              \
  X(SeCatSpecialLockon)        \
  X(SeCatSpecialChargeUnlock)  \
  X(SeCatSpecialChargeGo)      \
  X(SeCatSpecialEnd)           \
  X(SeCatComboInc)             \
  X(SeCatDamage)               \
  X(SeBarricadeOpen)           \
  X(SeBarricadeClose)          \
  X(SeBarricadeGo)             \
  X(SeEnemyEnter)              \
  X(SeEnemyDamage)             \
  X(SeEnemyTornado)            \
  X(SeMouseDamage)             \
  X(SeMouseDie)                \
  X(SeObjectEnter)             \
  X(SeBallBalloonDamage)       \
  X(SeBallBalloonDie)          \
  X(SeHopping)                 \
  X(SeBirdTornado)             \
  X(SeBirdDrop)                \
  X(SeBirdBom)                 \
  X(SePunchingDamage)          \
  X(SeBoxDamage)               \
  X(SeDarumaDown)              \
  X(SeDarumaDamage)            \
  X(SeStoneDamage)             \
  X(SeStoneDie)                \
  X(SeSlimAttack1)             \
  X(SeSlimAttack2)             \
  X(SeSlimAttack3)             \
  X(SeSlimDamage)              \
  X(SeSlimDie)                 \
  X(SeRobotWait)               \
  X(SeRobotAttack)             \
  X(SeRobotDamage)             \
  X(SeRobotDie)                \
  X(SeFatAttack1)              \
  X(SeFatAttack2)              \
  X(SeFatAttack3)              \
  X(SeFatDamage)               \
  X(SeFatDie)

class SoundController : public Component {
 public:
  // The piece now playing.
  enum class BgmPlayType { Non = 0, Main, Title, Shop, GameOver, StageClear, CatSpecial, Boss };

  // Channel 0 music, 1 one-shot effects, 2 the special-attack charge sounds: the audio
  // sources of the "SoundController" object in their order there. Shared by every
  // controller; the one created last fills it.
  static std::vector<Handle<AudioSource>> AudioChannel;

  BgmPlayType BgmPlay = BgmPlayType::Non;

  // Clips, set in the data of the scene's object.
  AudioClipPtr BgmMain, BgmTitle, BgmShop, BgmGameOver, BgmStageClear, BgmCatSpecial, BgmBoss;
  AudioClipPtr SeClose;
  AudioClipPtr SeCatSpecialCharge, SeCatSpecialChargePurin, SeCatSpecialChargeAttack;
#define PS_EFFECT_FIELD(name) AudioClipPtr name;
  PS_ONE_SHOT_EFFECTS(PS_EFFECT_FIELD)
#undef PS_EFFECT_FIELD

  // Music.
  void BgmTitlePlay();
  void BgmShopPlay();
  void BgmGameOverPlay();
  void BgmStageClearPlay();
  // The battle music that applies: special attack, else boss, else the main piece. None of
  // the three battle pieces starts once the stage is cleared (Params::isStageClear).
  void BgmMainPlay();
  void BgmCatSpecialPlay();
  void BgmBossPlay();
  // Stops the music whatever the setting.
  void BgmStop();

  // Effects.
#define PS_EFFECT_PLAYER(name) void name##Play();
  PS_ONE_SHOT_EFFECTS(PS_EFFECT_PLAYER)
#undef PS_EFFECT_PLAYER
  // SeClose, and the music fades out before the scene is left.
  void SeClosePlay();
  // Channel 2: the charge sound once, the full-charge and dash sounds looping, and stop.
  void SeCatSpecialChargePlay();
  void SeCatSpecialChargePurinPlay();
  void SeCatSpecialChargeAttackPlay();
  void SeCatSpecialChargeStop();

  // Fade the music out in steps, then start the battle piece looping.
  Routine IEnumeratorFadeOut2Main();
  Routine IEnumeratorFadeOut2CatSpecial();
  Routine IEnumeratorFadeOut2Boss();
  // Fade the music out before a scene change; it keeps playing silently.
  Routine IEnumeratorFadeOut();

  void OnCreate() override;
  static void Describe(TypeBuilder<SoundController>& b);

 private:
  static AudioSource* Channel(size_t index);
  void PlayAtOnce(BgmPlayType piece, const AudioClipPtr& clip, bool loop);
  void OneShot(const AudioClipPtr& clip);
  void Charge(const AudioClipPtr& clip, bool loop);
  Routine FadeOut2(AudioClipPtr clip);
};

}  // namespace ps

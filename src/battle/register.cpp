#include "battle/register.h"

#include "battle/battle_counters.h"
#include "battle/coin.h"
#include "battle/dialog.h"
#include "battle/dialog_app_quit.h"
#include "battle/effects.h"
#include "battle/enemy_power.h"
#include "battle/floating_text.h"
#include "platform/scene/reflect.h"

namespace ps {

void RegisterBattle(Registry& r) {
  r.AddComponent<DialogAppQuit>("DialogAppQuit");

  // The battle display: coins, counters, the health bar, floating texts and effects.
  r.AddComponent<Coin>("Coin");
  r.AddComponent<CoinShow>("CoinShow");
  r.AddComponent<ComboShow>("ComboShow");
  r.AddComponent<AttackPowerShow>("AttackPowerShow");
  r.AddComponent<TargetShow>("TargetShow");
  r.AddComponent<EnemyPower>("EnemyPower");
  r.AddComponent<ComboText>("ComboText");
  r.AddComponent<CoinText>("CoinText");
  r.AddComponent<LockonText>("LockonText");
  r.AddComponent<UnlockText>("UnlockText");
  r.AddComponent<UpText>("UpText");
  r.AddComponent<ParticleOff>("ParticleOff");
  r.AddComponent<ParticleOffSwitch>("ParticleOffSwitch");
  r.AddComponent<ParticleOffSwitchRotation>("ParticleOffSwitchRotation");
  r.AddComponent<RawImageRotate>("RawImageRotate");
  r.AddComponent<Shadow>("Shadow");
  r.AddComponent<TextureUvScroll>("TextureUvScroll");
  r.AddComponent<AnimationSpeed>("AnimationSpeed");

  r.AddReset(&Dialog::ResetBackKey);
}

}  // namespace ps

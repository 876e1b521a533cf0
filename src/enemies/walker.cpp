#include "enemies/walker.h"

#include "core/sound_controller.h"

namespace ps {

Walker::Walker(const Numbers& numbers, const Look& look)
    : Enemy(numbers.power_value),
      Coin(numbers.coin),
      AngleSpeed(numbers.angle_speed),
      MoveSpeed(numbers.move_speed),
      look_(look) {}

void Walker::StartBySize() {
  PowerValue *= PowerFactor(Size);
  Coin *= CoinFactor(Size);
  AngleSpeed *= SpeedFactor(Size);
  MoveSpeed *= SpeedFactor(Size);
  Power = PowerValue;
  EnterStage(InitSmokeParticle);
  rig.FaceCat();
}

bool Walker::SpinWhileDamaged(float dt) {
  if (Mode == ModeType::Damage) {
    Spin(transform(), dt);
    return true;
  }
  rig.OfferLockOn(Cat);
  WaitCnt += dt;
  return false;
}

void Walker::EnterDamage() {
  Mode = ModeType::Damage;
  if (DamageFlg == 1) {
    const Transform& t = transform();
    CountPawHit(t.Position() + vec3(0, t.LocalScale().y, 0));
  }
}

void Walker::HitEffects(bool alive) {
  rig.KnockBack();
  if (alive) {
    rig.EffectAt(SmokeParticle, rig.HitPoint());
  } else {
    rig.RemoveShadow();
    rig.EffectUnderAnchor(SparkleParticle);
  }
  rig.EffectUnderAnchor(TornadoParticle);
}

Routine Walker::WalkerDamage() {
  ps::SoundController* sound = TakeHit();
  rig.SetMaterial(MaterialD);
  rig.Play(look_.damage);
  rig.FaceCat();
  const bool alive = Power > 0;
  if (alive) {
    ShowPower(look_.bar_factor);
    if (sound) sound->SeMouseDamagePlay();
  } else {
    DisablePower();
    if (sound) sound->SeMouseDiePlay();
  }
  HitEffects(alive);
  co_await WaitSeconds(1);
  if (alive) {
    Mode = ModeType::Normal;
    DamageFlg = 0;
    rig.SetMaterial(Material);
    rig.Play(look_.walk, look_.walk_speed);
    Recovered();
    co_return;
  }
  co_await rig.DropCoinAndGo(characterCoin, Coin, Sound());
}

Routine Walker::RiderDamage(Handle<MeshRenderer> carrier, RiderLook look) {
  ps::SoundController* sound = TakeHit(look.enemy_damage_sound);
  rig.SetMaterial(MaterialD);
  rig.FaceCat();
  const bool alive = Power > 0;
  if (alive) {
    ShowPower(look.bar_factor);
    if (sound) {
      if (look.carrier_sounds) sound->SeBallBalloonDamagePlay();
      sound->SeMouseDamagePlay();
    }
  } else {
    DisablePower();
    if (MeshRenderer* r = carrier.Get()) r->SetEnabled(false);
    rig.Play("mouse_zaco_damage");
    if (sound) {
      if (look.carrier_sounds) sound->SeBallBalloonDiePlay();
      sound->SeMouseDiePlay();
    }
  }
  HitEffects(alive);
  co_await WaitSeconds(1);
  if (alive) {
    rig.SetMaterial(Material);
    Mode = ModeType::Normal;
    DamageFlg = 0;
    Recovered();
    co_return;
  }
  co_await rig.DropCoinAndGo(characterCoin, Coin, Sound());
}

}  // namespace ps

#include "enemies/mouse_punching.h"

#include "core/sound_controller.h"

namespace ps {

namespace {
constexpr const char* kWait = "mouse_punching_wait";
constexpr const char* kDamage = "mouse_punching_damage";
}  // namespace

void MousePunching::OnStart() {
  rig.Take(*this, "mouse_punching_001", Material);
  rig.Play(kWait);
  LinkScene();
  PowerValue *= PowerFactor(Size);
  Coin *= CoinFactor(Size);
  Power = PowerValue;
  EnterStage(InitSmokeParticle);
  rig.FaceCat();
  Position = transform().Position();
  if (Rigidbody* b = rig.body.Get()) b->SetUseGravity(false);
}

void MousePunching::OnFrame() {
  Transform& t = transform();
  Rigidbody* b = rig.body.Get();
  if (b && Mode == ModeType::Normal && DamageFlg == 0) {
    b->SetVelocity(vec3(0));
    b->SetAngularVelocity(vec3(0));
  }
  if (Power == 0) {
    Spin(t, world().DeltaTime());
    return;
  }
  rig.OfferLockOn(Cat);
  t.SetPosition(Position);
  FaceYaw(t, rig.CatPosition());
  if (!rig.Playing(kDamage)) rig.SetMaterial(Material);
  if (Mode == ModeType::Damage || DamageFlg == 0) {
    DamageFlg = 0;
    return;
  }
  Mode = ModeType::Damage;
  if (DamageFlg == 1)
    CountPawHit(t.Position() + vec3(0, SizeScale(Size) * 2 + 0.4f, 0));
  StartRoutine(coroutineDamage());
}

Routine MousePunching::coroutineDamage() {
  Power = AfterHit(Power, DamageFlg);
  rig.SetMaterial(MaterialD);
  rig.Play(kDamage);
  ps::SoundController* sound = SoundController.Get();
  if (sound) sound->SePunchingDamagePlay();
  if (Power > 0) {
    if (sound) sound->SeMouseDamagePlay();
    ShowPower(2);
    rig.EffectAt(SmokeParticle, rig.HitPoint());
    rig.EffectUnderAnchor(RingParticle);
    // No knock-back and no wait: the next hit counts from the next frame on.
    Mode = ModeType::Normal;
    DamageFlg = 0;
    co_return;
  }
  DisablePower();
  if (sound) {
    sound->SeMouseDiePlay();
    sound->SeEnemyTornadoPlay();
  }
  if (Rigidbody* b = rig.body.Get()) b->SetUseGravity(true);
  rig.FaceCat();
  rig.KnockBack();
  rig.RemoveShadow();
  rig.EffectUnderAnchor(SparkleParticle);
  rig.EffectUnderAnchor(TornadoParticle);
  co_await WaitSeconds(1);
  co_await rig.DropCoinAndGo(characterCoin, Coin, SoundController.Get());
}

void MousePunching::Describe(TypeBuilder<MousePunching>& t) { DescribeEnemy(t); }

}  // namespace ps

#include "enemies/mouse_zaco.h"

namespace ps {

namespace {
constexpr const char* kWalk = "mouse_zaco_walk";
constexpr const char* kDamage = "mouse_zaco_damage";
}  // namespace

void MouseZaco::OnStart() {
  rig.Take(*this, "mouse_zaco_001", Material);
  rig.Play(kWalk, 1.5f);
  LinkScene(Cat, EnemyPower, SoundController);
  PowerValue *= PowerFactor(Size);
  Coin *= CoinFactor(Size);
  AngleSpeed *= SpeedFactor(Size);
  MoveSpeed *= SpeedFactor(Size);
  Power = PowerValue;
  rig.EnterTargets();
  DamageFlg = 0;
  rig.Appear(InitSmokeParticle, SizeScale(Size));
  rig.FaceCat();
}

void MouseZaco::OnFrame() {
  const float dt = world().DeltaTime();
  Transform& t = transform();
  if (Mode == ModeType::Damage) {
    Spin(t, dt);
    return;
  }
  rig.OfferLockOn(Cat);
  WaitCnt += dt;
  if (WaitCnt >= 0.8f) HomingStep(t, rig.CatPosition(), dt * AngleSpeed, dt * MoveSpeed);
  if (Power != 0) KeepUpright(t);
  if (DamageFlg == 0) return;
  Mode = ModeType::Damage;
  if (DamageFlg == 1) CountPawHit(ComboTextPrefab, t.Position() + vec3(0, t.LocalScale().y, 0));
  StartRoutine(coroutineDamage());
}

Routine MouseZaco::coroutineDamage() {
  Power = AfterHit(Power, DamageFlg);
  rig.SetMaterial(MaterialD);
  rig.Play(kDamage);
  rig.FaceCat();
  ps::SoundController* sound = SoundController.Get();
  if (sound) {
    sound->SeEnemyDamagePlay();
    sound->SeEnemyTornadoPlay();
  }
  const bool alive = Power > 0;
  if (alive) {
    if (auto* bar = EnemyPower.Get())
      bar->ShowPower(&object(), vec3(0, 2 * SizeScale(Size), 0), PowerValue, Power);
    if (sound) sound->SeMouseDamagePlay();
    rig.KnockBack();
    rig.EffectAt(SmokeParticle, rig.HitPoint());
  } else {
    if (auto* bar = EnemyPower.Get()) bar->DisablePower(&object());
    if (sound) sound->SeMouseDiePlay();
    rig.KnockBack();
    rig.RemoveShadow();
    rig.EffectUnderAnchor(SparkleParticle);
  }
  rig.EffectUnderAnchor(TornadoParticle);
  co_await WaitSeconds(1);
  if (alive) {
    Mode = ModeType::Normal;
    DamageFlg = 0;
    rig.SetMaterial(Material);
    rig.Play(kWalk, 1.5f);
    co_return;
  }
  co_await rig.DropCoinAndGo(characterCoin, Coin, SoundController.Get());
}

void MouseZaco::Describe(TypeBuilder<MouseZaco>& t) { DescribeEnemy(t); }

}  // namespace ps

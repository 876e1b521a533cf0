#include "enemies/stone.h"

#include <algorithm>
#include <array>

#include "battle/coin.h"
#include "core/sound_controller.h"
#include "platform/scene/world.h"

namespace ps {

const std::vector<std::string>* EnumNames<Stone::StoneType>::Names() {
  static const std::vector<std::string> names{"A", "B", "C", "D"};
  return &names;
}

const Stone::TypeRow& Stone::Row(StoneType type) {
  static constexpr std::array<TypeRow, 4> kRows{{
      {2, 10, 2.6f, 15},
      {4, 20, 2.3f, 10},
      {6, 30, 2.6f, 10},
      {8, 40, 2.2f, 10},
  }};
  // The clamp keeps a stray value inside the table: -1 reads the first row, 7 the last.
  return kRows[std::clamp(static_cast<int>(type), 0, 3)];
}

void Stone::OnStart() {
  rig.Take(*this, "", nullptr);
  LinkScene();
  const TypeRow& row = Row(Type);
  PowerValue = row.power * PowerFactor(Size);
  Coin = row.coin * CoinFactor(Size);
  Power = PowerValue;
  rig.EnterTargets();
  DamageFlg = 0;
  Transform& t = transform();
  Position = t.Position();
  if (Rigidbody* b = rig.body.Get()) b->AddForce(t.Up() * row.jump, ForceMode::VelocityChange);
  if (auto* sound = SoundController.Get()) sound->SeObjectEnterPlay();
}

void Stone::OnFrame() {
  Transform& t = transform();
  Position.y = t.Position().y;
  t.SetPosition(Position);
  KeepUpright(t);
  MutekiTime += world().DeltaTime();
  if (Power == 0) return;
  rig.OfferLockOn(Cat);
  if (Mode == ModeType::Damage || DamageFlg == 0 || MutekiTime < 0.3f) {
    DamageFlg = 0;
    return;
  }
  Mode = ModeType::Damage;
  if (DamageFlg == 1) CountPawHit(t.Position() + vec3(0, Height() + 0.4f, 0));
  StartRoutine(coroutineDamage());
}

Routine Stone::coroutineDamage() {
  Power = AfterHit(Power, DamageFlg);
  ps::SoundController* sound = SoundController.Get();
  const bool alive = Power > 0;
  if (alive) {
    ShowPower(Row(Type).height);
    if (sound) sound->SeStoneDamagePlay();
  } else {
    DisablePower();
    if (sound) sound->SeStoneDiePlay();
    rig.RemoveShadow();
  }
  co_await WaitSeconds(0.01);
  const vec3 scale = transform().LocalScale();
  if (Object* ring = rig.EffectAt(RingParticle, rig.AnchorPosition()))
    ring->transform().SetLocalScale(scale);
  if (alive) {
    rig.EffectAt(SmokeParticle1, rig.HitPoint());
  } else {
    if (Object* smoke = rig.EffectAt(SmokeParticle2, rig.AnchorPosition()))
      smoke->transform().SetLocalScale(scale);
    if (Object* c = characterCoin.Instantiate(rig.AnchorPosition(), kIdentity))
      if (auto* coin = c->Get<ps::Coin>()) coin->Count = Coin;
    rig.LeaveTargets();
    if (auto* s = SoundController.Get()) s->SeObjectEnterPlay();
    world().Destroy(&object());
  }
  Mode = ModeType::Normal;
  DamageFlg = 0;
}

void Stone::Describe(TypeBuilder<Stone>& t) {
  DescribeEnemy(t);
  t.Field("Type", &Stone::Type);
}

}  // namespace ps

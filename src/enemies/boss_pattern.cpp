#include "enemies/boss_pattern.h"

#include <algorithm>

#include "battle/cat.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/base/random.h"
#include "platform/scene/world.h"

namespace ps {

const std::vector<std::string>* EnumNames<BossModeType>::Names() {
  static const std::vector<std::string> names{"Normal", "Damage", "Attack", "Walk", "Dance"};
  return &names;
}

bool BossAttackTest(const Transform& boss, const vec3& cat_position, const Cat* cat,
                    float attack_distance) {
  if (!cat || cat->Mode == Cat::ModeType::Damage) return false;
  const vec3 to_cat = cat_position - boss.Position();
  if (glm::length(to_cat) >= attack_distance) return false;
  const float towards = EulerAngles(LookRotation(to_cat, vec3(0, 1, 0), boss.Rotation())).y;
  // Heading 30 with the cat at 45 gives 15, which passes; exactly 20 does not.
  const float d = towards - boss.EulerAnglesWorld().y;
  return -20 < d && d < 20;
}

Boss::Boss(const BossLook& look, const Numbers& numbers)
    : Enemy(numbers.power_value),
      AngleSpeed(numbers.angle_speed),
      MoveSpeed(numbers.move_speed),
      look_(look) {}

int Boss::SizeIndex() const { return std::clamp(static_cast<int>(Size), 0, 2); }

std::string_view Boss::AttackClip() const { return look_.attack[SizeIndex()]; }

void Boss::PlaySound(void (SoundController::*player)()) const {
  if (ps::SoundController* s = Sound(); s && player) (s->*player)();
}

void Boss::PlayWalk() { rig.Play(look_.walk[SizeIndex()], look_.walk_speed); }

void Boss::DamageLook(bool damaged) { rig.SetMaterial(damaged ? MaterialD : Material); }

void Boss::AttackStart() {
  Transform& t = transform();
  Mode = ModeType::Attack;
  rig.Play(AttackClip(), look_.attack_speed);
  rig.FaceCat();
  AttackAngle = t.EulerAnglesWorld();
  if (look_.volume_through_attack) AttackVolume(true);
  StartRoutine(coroutineAttackEffect());
}

void Boss::OnStart() {
  rig.Take(*this, look_.body, nullptr);  // the body keeps the template's material
  BodyTaken();
  if (Animation* a = rig.anim.Get())
    for (std::string_view clip : look_.attack) a->SetSpeed(clip, look_.attack_speed);
  PlayWalk();
  LinkScene();
  PowerValue *= PowerFactor(Size);
  AngleSpeed *= SpeedFactor(Size);
  MoveSpeed *= SpeedFactor(Size);
  Power = PowerValue;
  FindParts();
  AttackVolume(false);
  rig.EnterTargets();
  DamageFlg = 0;
  const float c = SizeScale(Size);
  rig.Appear(InitSmokeParticle, c, c + look_.smoke_extra);
  rig.FaceCat();
  AttackDistance = look_.attack_distance[SizeIndex()];
  Params::isBoss = true;
  if (ps::SoundController* s = Sound()) s->BgmBossPlay();
  StartRoutine(coroutineIdolSwitch());
}

void Boss::OnFrame() {
  using M = ModeType;
  const float dt = world().DeltaTime();
  Transform& t = transform();
  switch (Mode) {
    case M::Walk:
      rig.OfferLockOn(Cat);
      HomingStep(t, rig.CatPosition(), dt * AngleSpeed, dt * MoveSpeed);
      break;
    case M::Attack:
      rig.OfferLockOn(Cat);
      if (!rig.Playing(AttackClip())) {
        Mode = M::Walk;
        StartRoutine(coroutineWalk());
      }
      break;
    case M::Normal:
      rig.OfferLockOn(Cat);
      WaitCnt += dt;
      if (WaitCnt >= 0.8f) HomingStep(t, rig.CatPosition(), dt * AngleSpeed, dt * MoveSpeed);
      if (BossAttackTest(t, rig.CatPosition(), Cat.Get(), AttackDistance)) AttackStart();
      break;
    default:
      break;
  }
  if (Mode == M::Damage) {
    Spin(t, dt);
  } else if (Power != 0) {
    // Whatever pushes it, an attacking boss keeps the heading it started with.
    const float yaw = Mode == M::Attack ? AttackAngle.y : t.EulerAnglesWorld().y;
    t.SetEulerAngles(vec3(0, yaw, 0));
  }
  if (DamageFlg == 0) return;
  if (Mode == M::Damage) {
    DamageFlg = 0;  // lost: no hit points, no combo
    return;
  }
  Mode = M::Damage;
  if (DamageFlg == 1) CountPawHit(t.Position() + vec3(0, t.LocalScale().y, 0));
  AttackVolume(false);
  StartRoutine(coroutineDamage());
}

Routine Boss::coroutineIdolSwitch() {
  for (;;) {
    IdleRnd = Random::Shared().Range(0, IdleRndRange);
    if (IdleRnd == 0 && Mode == ModeType::Normal) {
      Mode = ModeType::Dance;
      StartRoutine(coroutineIdol());
    }
    co_await WaitSeconds(1);
  }
}

Routine Boss::coroutineIdol() {
  rig.Play(look_.idle);
  PlaySound(look_.idle_sound);
  co_await WaitSeconds(look_.idle_seconds);
  if (Mode == ModeType::Damage) co_return;
  Mode = ModeType::Normal;
  PlayWalk();
}

Routine Boss::coroutineWalk() {
  co_await WaitSeconds(0.1);
  PlayWalk();
  if (look_.volume_through_attack) AttackVolume(false);
  co_await WaitSeconds(1);
  if (Mode != ModeType::Damage) Mode = ModeType::Normal;
}

Routine Boss::coroutineDamage() {
  TakeHit();
  DamageLook(true);
  rig.Play(look_.damage);
  rig.FaceCat();
  const bool alive = Power > 0;
  if (alive) {
    ShowPower(look_.bar_factor);
    PlaySound(look_.damage_sound);
    rig.KnockBack();
    rig.EffectAt(SmokeParticle, rig.HitPoint());
  } else {
    DisablePower();
    PlaySound(look_.die_sound);
    rig.KnockBack();
    rig.RemoveShadow();
    if (Object* s = rig.EffectUnderAnchor(SparkleParticle))
      s->transform().SetLocalScale(vec3(look_.effect_scale));
  }
  if (Object* w = rig.EffectUnderAnchor(TornadoParticle))
    w->transform().SetLocalScale(vec3(look_.effect_scale));
  co_await WaitSeconds(1);
  if (alive) {
    Mode = ModeType::Normal;
    DamageFlg = 0;
    DamageLook(false);
    PlayWalk();
    co_return;
  }
  rig.DropCoin(characterCoin, std::nullopt);
  co_await WaitSeconds(0.5);
  Params::isBoss = false;
  if (ps::SoundController* s = Sound()) s->BgmMainPlay();
  world().Destroy(&object());
}

}  // namespace ps

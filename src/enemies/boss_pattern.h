#pragma once
// What the three bosses (MouseSlim, MouseRobot, MouseFat) do the same way on top of the
// common enemy pattern: five modes instead of two; the homing walk after 0.8 s in Normal;
// an attack when the cat is near, in front and not hurt; a walk of 1.1 s after each attack
// clip; an idle pause now and then; hits taken in every mode but Damage; the boss music
// while one lives. Each boss stays one component class with the fields of its own table and
// its own attack-effect routine; the steps they share are the templates below, which read
// and write those fields, and a BossLook of the class (`static constexpr BossLook kLook`)
// says what differs: clips, numbers, sounds.
//
// A boss, in outline (mouse_robot.cpp is the whole of one):
//
//   void OnStart() override { BossStart(*this); }
//   void OnFrame() override { BossFrame(*this); }
//   void AttackVolume(bool on);                 // its weapon, if any
//   Routine coroutineIdolSwitch() { return BossIdolSwitch(*this); }
//   Routine coroutineIdol() { return BossIdol(*this); }
//   Routine coroutineWalk() { return BossWalk(*this); }
//   Routine coroutineDamage() { return BossDamage(*this); }
//   Routine coroutineAttackEffect();            // its own attack
#include <algorithm>
#include <array>
#include <string_view>

#include "core/params.h"
#include "enemies/enemy_pattern.h"
#include "platform/base/random.h"
#include "platform/scene/world.h"

namespace ps {

enum class BossModeType { Normal = 0, Damage = 1, Attack = 2, Walk = 3, Dance = 4 };

template <>
struct EnumNames<BossModeType> {
  static const std::vector<std::string>* Names();
};

// What differs between the bosses in the shared steps.
struct BossLook {
  std::string_view body;                  // the child whose renderer shows the damage
  std::array<std::string_view, 3> walk;   // walk clip by size
  float walk_speed;                       // that clip's speed
  std::array<std::string_view, 3> attack; // attack clip by size: it decides how long Attack lasts
  float attack_speed;
  std::string_view damage;
  std::string_view idle;
  float idle_seconds;
  std::array<float, 3> attack_distance;  // by size
  float smoke_extra;                     // the appearance smoke is c + this
  float effect_scale;                    // sparkle and whirl
  float bar_factor;                      // the health bar stands this x c above it
  void (SoundController::*idle_sound)();  // nullptr: a quiet pause
  void (SoundController::*damage_sound)();
  void (SoundController::*die_sound)();
  // The attack volume is on from the attack start until the walk after it (else the
  // attack-effect routine switches it).
  bool volume_through_attack;
};

// True when the cat is near enough, within 20 degrees of the boss's heading and not hurt.
// The heading test subtracts the two yaws as read (0 to 360) without wrapping them, so a
// boss facing 350 does not see a cat at 5 until its turn has carried it past 0.
bool BossAttackTest(const Transform& boss, const vec3& cat_position, const Cat* cat,
                    float attack_distance);

namespace boss {

inline int SizeIndex(EnemySizeType size) { return std::clamp(static_cast<int>(size), 0, 2); }

template <typename T>
std::string_view WalkClip(const T& b) { return T::kLook.walk[SizeIndex(b.Size)]; }
template <typename T>
std::string_view AttackClip(const T& b) { return T::kLook.attack[SizeIndex(b.Size)]; }

template <typename T>
void PlayWalk(T& b) { b.rig.Play(WalkClip(b), T::kLook.walk_speed); }

// The body while damaged (`damaged`) or not: the slim swaps one slot of its list, the
// others the renderer's material.
template <typename T>
void DamageLook(T& b, bool damaged) {
  const MaterialPtr& m = damaged ? b.MaterialD : b.Material;
  if constexpr (requires { b.Materials; }) {
    MeshRenderer* r = b.rig.renderer.Get();
    if (!r || b.Materials.size() < 2) return;
    b.Materials[1] = m;
    r->SetSharedMaterials(b.Materials);
  } else {
    b.rig.SetMaterial(m);
  }
}

template <typename T>
void Sound(T& b, void (SoundController::*player)()) {
  if (SoundController* s = b.SoundController.Get(); s && player) (s->*player)();
}

template <typename T>
void AttackStart(T& b) {
  Transform& t = b.transform();
  b.Mode = BossModeType::Attack;
  b.rig.Play(AttackClip(b), T::kLook.attack_speed);
  b.rig.FaceCat();
  b.AttackAngle = t.EulerAnglesWorld();
  if (T::kLook.volume_through_attack) b.AttackVolume(true);
  b.StartRoutine(b.coroutineAttackEffect());
}

}  // namespace boss

// The creation steps.
template <typename T>
void BossStart(T& b) {
  const BossLook& look = T::kLook;
  b.rig.Take(b, look.body, nullptr);  // the body keeps the template's material
  if constexpr (requires { b.Materials; })
    if (MeshRenderer* r = b.rig.renderer.Get()) b.Materials = r->SharedMaterials();
  if (Animation* a = b.rig.anim.Get())
    for (std::string_view clip : look.attack) a->SetSpeed(clip, look.attack_speed);
  boss::PlayWalk(b);
  LinkScene(b.Cat, b.EnemyPower, b.SoundController);
  b.PowerValue *= PowerFactor(b.Size);
  b.AngleSpeed *= SpeedFactor(b.Size);
  b.MoveSpeed *= SpeedFactor(b.Size);
  b.Power = b.PowerValue;
  b.FindParts();
  b.AttackVolume(false);
  b.rig.EnterTargets();
  b.DamageFlg = 0;
  const float c = SizeScale(b.Size);
  b.rig.Appear(b.InitSmokeParticle, c, c + look.smoke_extra);
  b.rig.FaceCat();
  b.AttackDistance = look.attack_distance[boss::SizeIndex(b.Size)];
  Params::isBoss = true;
  if (SoundController* s = b.SoundController.Get()) s->BgmBossPlay();
  b.StartRoutine(b.coroutineIdolSwitch());
}

// The frame step.
template <typename T>
void BossFrame(T& b) {
  using M = BossModeType;
  const float dt = b.world().DeltaTime();
  Transform& t = b.transform();
  switch (b.Mode) {
    case M::Walk:
      b.rig.OfferLockOn(b.Cat);
      HomingStep(t, b.rig.CatPosition(), dt * b.AngleSpeed, dt * b.MoveSpeed);
      break;
    case M::Attack:
      b.rig.OfferLockOn(b.Cat);
      if (!b.rig.Playing(boss::AttackClip(b))) {
        b.Mode = M::Walk;
        b.StartRoutine(b.coroutineWalk());
      }
      break;
    case M::Normal:
      b.rig.OfferLockOn(b.Cat);
      b.WaitCnt += dt;
      if (b.WaitCnt >= 0.8f) HomingStep(t, b.rig.CatPosition(), dt * b.AngleSpeed, dt * b.MoveSpeed);
      if (BossAttackTest(t, b.rig.CatPosition(), b.Cat.Get(), b.AttackDistance)) boss::AttackStart(b);
      break;
    default:
      break;
  }
  if (b.Mode == M::Damage) {
    Spin(t, dt);
  } else if (b.Power != 0) {
    // Whatever pushes it, an attacking boss keeps the heading it started with.
    const float yaw = b.Mode == M::Attack ? b.AttackAngle.y : t.EulerAnglesWorld().y;
    t.SetEulerAngles(vec3(0, yaw, 0));
  }
  if (b.DamageFlg == 0) return;
  if (b.Mode == M::Damage) {
    b.DamageFlg = 0;  // lost: no hit points, no combo
    return;
  }
  b.Mode = M::Damage;
  if (b.DamageFlg == 1) CountPawHit(b.ComboTextPrefab, t.Position() + vec3(0, t.LocalScale().y, 0));
  b.AttackVolume(false);
  b.StartRoutine(b.coroutineDamage());
}

// The idle switch: once a second, a roll of 1 in IdleRndRange starts a pause from Normal.
template <typename T>
Routine BossIdolSwitch(T& b) {
  for (;;) {
    b.IdleRnd = Random::Shared().Range(0, b.IdleRndRange);
    if (b.IdleRnd == 0 && b.Mode == BossModeType::Normal) {
      b.Mode = BossModeType::Dance;
      b.StartRoutine(b.coroutineIdol());
    }
    co_await WaitSeconds(1);
  }
}

// The idle pause. It acts on whatever mode it finds at its end, an attack included.
template <typename T>
Routine BossIdol(T& b) {
  b.rig.Play(T::kLook.idle);
  boss::Sound(b, T::kLook.idle_sound);
  co_await WaitSeconds(T::kLook.idle_seconds);
  if (b.Mode == BossModeType::Damage) co_return;
  b.Mode = BossModeType::Normal;
  boss::PlayWalk(b);
}

// The walk after an attack clip has ended.
template <typename T>
Routine BossWalk(T& b) {
  co_await WaitSeconds(0.1);
  boss::PlayWalk(b);
  if (T::kLook.volume_through_attack) b.AttackVolume(false);
  co_await WaitSeconds(1);
  if (b.Mode != BossModeType::Damage) b.Mode = BossModeType::Normal;
}

// The damage routine: the common one with the boss's clips, sounds and scales; a boss's
// coin keeps its template's value, and half a second after it the battle music comes back.
template <typename T>
Routine BossDamage(T& b) {
  const BossLook& look = T::kLook;
  b.Power = AfterHit(b.Power, b.DamageFlg);
  boss::DamageLook(b, true);
  b.rig.Play(look.damage);
  b.rig.FaceCat();
  SoundController* sound = b.SoundController.Get();
  if (sound) {
    sound->SeEnemyDamagePlay();
    sound->SeEnemyTornadoPlay();
  }
  const bool alive = b.Power > 0;
  if (alive) {
    if (auto* bar = b.EnemyPower.Get())
      bar->ShowPower(&b.object(), vec3(0, look.bar_factor * SizeScale(b.Size), 0), b.PowerValue,
                     b.Power);
    boss::Sound(b, look.damage_sound);
    b.rig.KnockBack();
    b.rig.EffectAt(b.SmokeParticle, b.rig.HitPoint());
  } else {
    if (auto* bar = b.EnemyPower.Get()) bar->DisablePower(&b.object());
    boss::Sound(b, look.die_sound);
    b.rig.KnockBack();
    b.rig.RemoveShadow();
    if (Object* s = b.rig.EffectUnderAnchor(b.SparkleParticle))
      s->transform().SetLocalScale(vec3(look.effect_scale));
  }
  if (Object* w = b.rig.EffectUnderAnchor(b.TornadoParticle))
    w->transform().SetLocalScale(vec3(look.effect_scale));
  co_await WaitSeconds(1);
  if (alive) {
    b.Mode = BossModeType::Normal;
    b.DamageFlg = 0;
    boss::DamageLook(b, false);
    boss::PlayWalk(b);
    co_return;
  }
  b.rig.DropCoin(b.characterCoin, std::nullopt);
  co_await WaitSeconds(0.5);
  Params::isBoss = false;
  if (SoundController* s = b.SoundController.Get()) s->BgmMainPlay();
  b.world().Destroy(&b.object());
}

// The template fields of a boss: those of every enemy, and its attack's templates.
template <typename T>
void DescribeBoss(TypeBuilder<T>& t) {
  DescribeEnemy(t);
  t.Field("AttckParticle", &T::AttckParticle);
  if constexpr (requires { &T::AttckPrefab; }) t.Field("AttckPrefab", &T::AttckPrefab);
}

}  // namespace ps

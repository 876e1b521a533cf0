#pragma once
// What every enemy kind does the same way: the pieces of the common pattern that the kinds'
// classes put together in their own start step, frame step and damage routine. Each kind
// stays one component class with the fields of its own table (Mode, Size, Coin, PowerValue,
// Power, DamageFlg, the templates, Cat, EnemyPower, SoundController); what no other code
// reads (its body, renderer, animation player, effect anchor, shadow, the last effect, the
// cat's placement) sits in one EnemyRig member.
//
// A walking kind, in outline (mouse_zaco.cpp is the whole of it):
//
//   void OnStart() override {
//     rig.Take(*this, "mouse_zaco_001", Material);
//     rig.Play("mouse_zaco_walk", 1.5f);
//     LinkScene(Cat, EnemyPower, SoundController);
//     PowerValue *= PowerFactor(Size); ... Power = PowerValue;
//     rig.EnterTargets();
//     DamageFlg = 0;
//     rig.Appear(InitSmokeParticle, SizeScale(Size));
//     rig.FaceCat();
//   }
//   void OnFrame() override {
//     if (Mode == ModeType::Damage) return Spin(transform(), dt);
//     rig.OfferLockOn(Cat);
//     ... walk ...
//     if (DamageFlg != 0) { Mode = ModeType::Damage;
//       if (DamageFlg == 1) CountPawHit(ComboTextPrefab, position + (0, scale y, 0));
//       StartRoutine(coroutineDamage()); }
//   }
//   Routine coroutineDamage() {
//     Power = AfterHit(Power, DamageFlg); rig.SetMaterial(MaterialD); ...
//     co_await WaitSeconds(1);
//     ... co_await rig.DropCoinAndGo(characterCoin, Coin, SoundController.Get());
//   }
//
// and its registration: r.AddComponent<MouseZaco>("MouseZaco") with a Describe that calls
// DescribeEnemy(t) for the fields every kind's template may set.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/cat.h"
#include "battle/enemy_power.h"
#include "core/sound_controller.h"
#include "platform/anim/animation.h"
#include "platform/base/math.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"
#include "platform/scene/routine.h"

namespace ps {

// The sizes every kind comes in, and the two modes of the kinds that are not bosses. A kind
// nests them under its own name: `using SizeType = EnemySizeType;`.
enum class EnemySizeType { S = 0, M = 1, L = 2 };
enum class EnemyModeType { Normal = 0, Damage = 1 };

template <>
struct EnumNames<EnemySizeType> {
  static const std::vector<std::string>* Names();
};
template <>
struct EnumNames<EnemyModeType> {
  static const std::vector<std::string>* Names();
};

// ---- Numbers shared by the kinds ----

// c = 1 + 0.25 x size: an enemy's drawn size, and the factor of its size-dependent heights.
float SizeScale(EnemySizeType size);
// What the size multiplies, once at the start step: hit points x1, x4, x8; coins x1, x2, x3;
// speeds x1, x1.25, x1.5.
float PowerFactor(EnemySizeType size);
int CoinFactor(EnemySizeType size);
float SpeedFactor(EnemySizeType size);

// The hit points a pending hit costs: Params::GloveNo + 2 for a paw hit (1), Params::BootsNo
// + 2 for a special hit (2); nothing for 0. Nothing equipped is -1, so a hit costs at least 1.
float HitDamage(int damage_flg);
// Hit points left after that hit, never below 0.
float AfterHit(float power, int damage_flg);

// The combo step of a paw hit: Params::ComboCheckCount + 1, and from the second hit of a
// combo on a combo text at `at` showing ComboCount + ComboCheckCount - 1.
void CountPawHit(const TemplateRef& combo_text, const vec3& at);

// ---- Motions of one transform ----

// Turns about the vertical by `degrees_per_second` x dt, pitch and roll 0.
void Spin(Transform& t, float dt, float degrees_per_second = 1000);
// Pitch and roll 0, yaw kept.
void KeepUpright(Transform& t);
// The look rotation towards a point, pitch included (a zero direction keeps the rotation).
void Face(Transform& t, const vec3& target);
// The same, yaw only.
void FaceYaw(Transform& t, const vec3& target);
// The homing walk's step: turn towards the target by the fraction `turn` (1 or more reaches
// it at once), then move `distance` along the new forward axis.
void HomingStep(Transform& t, const vec3& target, float turn, float distance);

// A child of an enemy found at its start step by its path; a missing one is logged.
Object* FindPart(const Component& owner, std::string_view path);

// The colour rotation of the kinds that come in four colours (balls, balloons, hopping toys,
// boxes), each kind with its counter in Params: `renderer` takes colours[counter] (nothing
// where the template left it out), and the counter moves on, from 3 back to 0.
void TakeColour(int& counter, MeshRenderer* renderer, const std::vector<MaterialPtr>& colours);

// What an enemy's attack volume does when a collider enters its trigger: one tagged "Cat"
// marks its Cat as hit (Cat::DamageFlg 1; the cat takes it only in its Normal mode).
void MarkCatHit(const Collider& other);

// The scene objects "Cat", "EnemyPower" and "SoundController" an enemy keeps (each logged
// and left empty when missing).
void LinkScene(Handle<Cat>& cat, Handle<EnemyPower>& bar, Handle<SoundController>& sound);

// Registers the fields every kind's template may set, those of T's own that exist of:
// Mode, Size, Material (normal), MaterialD, MaterialC (colours), characterCoin,
// SmokeParticle, SmokeParticle1, SmokeParticle2, TornadoParticle, SparkleParticle,
// InitSmokeParticle, RingParticle, ComboTextPrefab.
template <typename T>
void DescribeEnemy(TypeBuilder<T>& t);

// ---- The parts of its own object an enemy takes at its start step ----

class EnemyRig {
 public:
  Handle<Rigidbody> body;         // receives the knock-back
  Handle<MeshRenderer> renderer;  // the body whose material shows the damage
  Handle<Animation> anim;         // on the enemy's own object
  Handle<Object> cat;             // the cat's placement: walk target, facing, effects
  Handle<Object> effect;          // the last effect copy made
  Handle<Object> anchor;          // child "Particle": effects and the coin appear here
  Handle<Object> shadow;          // child "Shadow": removed at death

  // Takes the owner's body and animation player, the renderer of its child `body_child`
  // (none when empty; it gets `material` when that is set), the children "Particle" and
  // "Shadow" and the scene object "Cat". A missing part is logged (the body only when
  // `with_body`: a kind that stands without one says so); its uses then do nothing.
  void Take(Component& owner, std::string_view body_child, const MaterialPtr& material,
            bool with_body = true);

  // The cat's position; the enemy's own while there is no cat.
  vec3 CatPosition() const;
  // Turns the owner towards the cat, pitch included.
  void FaceCat() const;

  // The target-count channel: in once at the start step, out once when the coin drops.
  void EnterTargets();
  void LeaveTargets();
  bool InTargets() const { return in_targets_; }

  // The appearance: a copy of `smoke` at "Particle" turned (-90, 0, 0) and scaled
  // `smoke_scale` (c unless given), then the pop-in of the owner from scale 0 to c in 0.8 s
  // with ease "easeOutBounce".
  void Appear(const TemplateRef& smoke, float c, std::optional<float> smoke_scale = {});
  // The lock-on offer of the owner's position.
  void OfferLockOn(const Handle<Cat>& cat) const;

  // The body's material (nothing without a renderer or a material).
  void SetMaterial(const MaterialPtr& material);
  // Plays a clip from its start (after stopping the others) at `speed`.
  void Play(std::string_view clip, float speed = 1);
  bool Playing(std::string_view clip) const;

  // Where a hit shows: half way between the owner and the point 1 in front of the cat,
  // raised 1 along the owner's up axis.
  vec3 HitPoint() const;
  // A velocity change of `up` along the owner's up axis and `back` against its forward axis
  // (10 and 8: up and away from the cat it faces), whatever its mass.
  void KnockBack(float up = 10, float back = 8);
  // The body's velocity and angular velocity 0.
  void StopMotion();
  // A copy of an effect, unrotated, at a world point / under "Particle" keeping the
  // template's local placement. Remembered as the last effect.
  Object* EffectAt(const TemplateRef& effect_template, const vec3& at);
  Object* EffectUnderAnchor(const TemplateRef& effect_template);
  // The same under another child (nothing without it).
  Object* EffectUnder(const TemplateRef& effect_template, Object* parent);
  void RemoveShadow();
  // Where the coin appears: "Particle", or the owner without it.
  vec3 AnchorPosition() const;

  // The end of a defeated enemy, after its last wait: a copy of `coin` at "Particle" whose
  // Coin.Count becomes `count` (kept from the template when none), the target count - 1 and
  // the owner 100 units down along its up axis out of sight.
  void DropCoin(const TemplateRef& coin, std::optional<int> count);
  // DropCoin, SeObjectEnterPlay (when `sound`), 0.5 s, and the owner's object destroyed.
  Routine DropCoinAndGo(TemplateRef coin, std::optional<int> count, SoundController* sound);

 private:
  Component* owner_ = nullptr;
  bool in_targets_ = false;
};

// ---- The walking kinds' damage routine ----

// What differs between the walking kinds in their damage routine: the clips and the height
// factor k of the health bar over them (0, k x c, 0).
struct WalkerLook {
  const char* walk;
  float walk_speed;
  const char* damage;
  float bar_factor;
};

// The damage routine of a walking kind (MouseZaco, a train car, ...), step for step: the
// hit's cost, the damage material and clip, facing the cat, SeEnemyDamagePlay and
// SeEnemyTornadoPlay; then for a hit survived the health bar, SeMouseDamagePlay, the
// knock-back and smoke at the hit point, for the last one the bar's end, SeMouseDiePlay, the
// knock-back, no shadow and the sparkle; in both the whirl. After 1 s it walks again
// (Normal, DamageFlg 0, its material and walk clip, then T's own `Recovered()` in the same
// step when it has one: a flyer takes off again), or drops its coin and goes. T has the
// fields of MouseZaco's table and an EnemyRig `rig`.
template <typename T>
Routine WalkerDamage(T& e, WalkerLook look) {
  e.Power = AfterHit(e.Power, e.DamageFlg);
  e.rig.SetMaterial(e.MaterialD);
  e.rig.Play(look.damage);
  e.rig.FaceCat();
  SoundController* sound = e.SoundController.Get();
  if (sound) {
    sound->SeEnemyDamagePlay();
    sound->SeEnemyTornadoPlay();
  }
  const bool alive = e.Power > 0;
  EnemyPower* bar = e.EnemyPower.Get();
  if (alive) {
    if (bar) bar->ShowPower(&e.object(), vec3(0, look.bar_factor * SizeScale(e.Size), 0),
                            e.PowerValue, e.Power);
    if (sound) sound->SeMouseDamagePlay();
    e.rig.KnockBack();
    e.rig.EffectAt(e.SmokeParticle, e.rig.HitPoint());
  } else {
    if (bar) bar->DisablePower(&e.object());
    if (sound) sound->SeMouseDiePlay();
    e.rig.KnockBack();
    e.rig.RemoveShadow();
    e.rig.EffectUnderAnchor(e.SparkleParticle);
  }
  e.rig.EffectUnderAnchor(e.TornadoParticle);
  co_await WaitSeconds(1);
  if (alive) {
    e.Mode = T::ModeType::Normal;
    e.DamageFlg = 0;
    e.rig.SetMaterial(e.Material);
    e.rig.Play(look.walk, look.walk_speed);
    if constexpr (requires { e.Recovered(); }) e.Recovered();
    co_return;
  }
  co_await e.rig.DropCoinAndGo(e.characterCoin, e.Coin, e.SoundController.Get());
}

// ---- The riding mice's damage routine ----

// What differs between the mice that ride something that keeps them up (a balloon, a
// hopping toy) in their damage routine: the bar's height factor k over them (0, k x c, 0),
// whether a hit also sounds SeEnemyDamagePlay, and whether it sounds the carrier's
// SeBallBalloonDamagePlay / SeBallBalloonDiePlay.
struct RiderLook {
  float bar_factor;
  bool enemy_damage_sound;
  bool carrier_sounds;
};

// The damage routine of a riding mouse: the hit's cost, the damage material, facing the cat
// and SeEnemyTornadoPlay; for a hit survived the bar, SeMouseDamagePlay, the knock-back and
// smoke at the hit point (no clip changes); for the last one the bar's end, the carrier's
// renderer off, the clip "mouse_zaco_damage", SeMouseDiePlay, the knock-back, no shadow and
// the sparkle; in both the whirl. After 1 s, survived: its material, Normal, DamageFlg 0,
// then `back` (what the kind does to go on); else it drops its coin and goes.
template <typename T, typename Back>
Routine RiderDamage(T& e, Handle<MeshRenderer> carrier, RiderLook look, Back back) {
  e.Power = AfterHit(e.Power, e.DamageFlg);
  e.rig.SetMaterial(e.MaterialD);
  e.rig.FaceCat();
  SoundController* sound = e.SoundController.Get();
  if (sound) {
    if (look.enemy_damage_sound) sound->SeEnemyDamagePlay();
    sound->SeEnemyTornadoPlay();
  }
  const bool alive = e.Power > 0;
  EnemyPower* bar = e.EnemyPower.Get();
  if (alive) {
    if (bar) bar->ShowPower(&e.object(), vec3(0, look.bar_factor * SizeScale(e.Size), 0),
                            e.PowerValue, e.Power);
    if (sound) {
      if (look.carrier_sounds) sound->SeBallBalloonDamagePlay();
      sound->SeMouseDamagePlay();
    }
    e.rig.KnockBack();
    e.rig.EffectAt(e.SmokeParticle, e.rig.HitPoint());
  } else {
    if (bar) bar->DisablePower(&e.object());
    if (MeshRenderer* r = carrier.Get()) r->SetEnabled(false);
    e.rig.Play("mouse_zaco_damage");
    if (sound) {
      if (look.carrier_sounds) sound->SeBallBalloonDiePlay();
      sound->SeMouseDiePlay();
    }
    e.rig.KnockBack();
    e.rig.RemoveShadow();
    e.rig.EffectUnderAnchor(e.SparkleParticle);
  }
  e.rig.EffectUnderAnchor(e.TornadoParticle);
  co_await WaitSeconds(1);
  if (alive) {
    e.rig.SetMaterial(e.Material);
    e.Mode = T::ModeType::Normal;
    e.DamageFlg = 0;
    back();
    co_return;
  }
  co_await e.rig.DropCoinAndGo(e.characterCoin, e.Coin, e.SoundController.Get());
}

// ---- The moving kinds' start step ----

// The numbers of a kind that walks or flies scaled by its size (power, coins, turn and
// move speeds), full power, into the target count, DamageFlg 0, its pop-in and the cat
// faced: the part of the start step after it has taken its parts and the scene's objects.
template <typename T>
void StartBySize(T& e) {
  e.PowerValue *= PowerFactor(e.Size);
  e.Coin *= CoinFactor(e.Size);
  e.AngleSpeed *= SpeedFactor(e.Size);
  e.MoveSpeed *= SpeedFactor(e.Size);
  e.Power = e.PowerValue;
  e.rig.EnterTargets();
  e.DamageFlg = 0;
  e.rig.Appear(e.InitSmokeParticle, SizeScale(e.Size));
  e.rig.FaceCat();
}

// The first lines of a moving kind's frame step: while damaged it spins and the step ends
// there (true); otherwise it offers the lock-on and counts its wait on.
template <typename T>
bool SpinWhileDamaged(T& e, float dt) {
  if (e.Mode == T::ModeType::Damage) {
    Spin(e.transform(), dt);
    return true;
  }
  e.rig.OfferLockOn(e.Cat);
  e.WaitCnt += dt;
  return false;
}

// ---- DescribeEnemy ----

template <typename T>
void DescribeEnemy(TypeBuilder<T>& t) {
  if constexpr (requires { &T::Mode; }) t.Field("Mode", &T::Mode);
  if constexpr (requires { &T::Size; }) t.Field("Size", &T::Size);
  if constexpr (requires { &T::Material; }) t.Field("Material", &T::Material);
  if constexpr (requires { &T::MaterialD; }) t.Field("MaterialD", &T::MaterialD);
  if constexpr (requires { &T::MaterialC; }) t.Field("MaterialC", &T::MaterialC);
  if constexpr (requires { &T::characterCoin; }) t.Field("characterCoin", &T::characterCoin);
  if constexpr (requires { &T::SmokeParticle; }) t.Field("SmokeParticle", &T::SmokeParticle);
  if constexpr (requires { &T::SmokeParticle1; }) t.Field("SmokeParticle1", &T::SmokeParticle1);
  if constexpr (requires { &T::SmokeParticle2; }) t.Field("SmokeParticle2", &T::SmokeParticle2);
  if constexpr (requires { &T::TornadoParticle; }) t.Field("TornadoParticle", &T::TornadoParticle);
  if constexpr (requires { &T::SparkleParticle; }) t.Field("SparkleParticle", &T::SparkleParticle);
  if constexpr (requires { &T::InitSmokeParticle; })
    t.Field("InitSmokeParticle", &T::InitSmokeParticle);
  if constexpr (requires { &T::RingParticle; }) t.Field("RingParticle", &T::RingParticle);
  if constexpr (requires { &T::ComboTextPrefab; }) t.Field("ComboTextPrefab", &T::ComboTextPrefab);
}

}  // namespace ps

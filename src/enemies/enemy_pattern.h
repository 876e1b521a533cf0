#pragma once
// The pieces every enemy kind puts together: its size's numbers, the hit's cost, the motions
// of one transform, the colour rotations, the attack volumes' mark on the cat, and EnemyRig,
// the parts of its own object an enemy takes at its start step (its body, renderer,
// animation player, effect anchor, shadow, the last effect, the cat's placement). The kinds'
// base classes (enemy.h, walker.h, boss_pattern.h) hold the fields and the shared steps.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

class Cat;
class SoundController;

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

}  // namespace ps

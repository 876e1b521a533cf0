#include "enemies/enemy_pattern.h"

#include <algorithm>
#include <array>

#include "battle/cat.h"
#include "battle/coin.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/anim/tween.h"
#include "platform/base/log.h"
#include "platform/scene/world.h"

namespace ps {

const std::vector<std::string>* EnumNames<EnemySizeType>::Names() {
  static const std::vector<std::string> names{"S", "M", "L"};
  return &names;
}

const std::vector<std::string>* EnumNames<EnemyModeType>::Names() {
  static const std::vector<std::string> names{"Normal", "Damage"};
  return &names;
}

namespace {

// The clamp keeps the table lookup in PowerFactor inside its three entries: a size of 5 counts as
// L, -1 as S.
int Index(EnemySizeType size) { return std::clamp(static_cast<int>(size), 0, 2); }

}  // namespace

float SizeScale(EnemySizeType size) { return 1 + 0.25f * static_cast<float>(Index(size)); }

float PowerFactor(EnemySizeType size) {
  constexpr std::array<float, 3> f{1, 4, 8};
  return f[Index(size)];
}

int CoinFactor(EnemySizeType size) { return Index(size) + 1; }

float SpeedFactor(EnemySizeType size) { return SizeScale(size); }

float HitDamage(int damage_flg) {
  if (damage_flg == 1) return static_cast<float>(Params::GloveNo + 2);
  if (damage_flg == 2) return static_cast<float>(Params::BootsNo + 2);
  return 0;
}

// With GloveNo 2 a paw hit costs 4, so 3 points become 0, not -1; the damage routines read 0 as
// defeated.
float AfterHit(float power, int damage_flg) { return std::max(0.0f, power - HitDamage(damage_flg)); }

void Spin(Transform& t, float dt, float degrees_per_second) {
  // The angles are rebuilt from yaw alone, so any tilt from physics is dropped too. At 1000
  // degrees per second a step of 0.02 s adds 20 degrees.
  t.SetEulerAngles(vec3(0, t.EulerAnglesWorld().y + degrees_per_second * dt, 0));
}

void KeepUpright(Transform& t) { t.SetEulerAngles(vec3(0, t.EulerAnglesWorld().y, 0)); }

void Face(Transform& t, const vec3& target) {
  t.SetRotation(LookRotation(target - t.Position(), vec3(0, 1, 0), t.Rotation()));
}

void FaceYaw(Transform& t, const vec3& target) {
  Face(t, target);
  KeepUpright(t);
}

void HomingStep(Transform& t, const vec3& target, float turn, float distance) {
  const quat now = t.Rotation();
  // `turn` is a share of the angle still left: 0.1 on 90 degrees turns 9, and the next step turns
  // 8.1. The move then follows the new heading, not the straight line to the target, so the path
  // curves. Nothing stops it on arrival.
  t.SetRotation(Slerp(now, LookRotation(target - t.Position(), vec3(0, 1, 0), now), turn));
  t.SetPosition(t.Position() + t.Forward() * distance);
}

Object* FindPart(const Component& owner, std::string_view path) {
  Object* part = owner.object().Find(path);
  if (!part) LogError("enemy '" + owner.object().Path() + "' has no child '" + std::string(path) + "'");
  return part;
}

void TakeColour(int& counter, MeshRenderer* renderer, const std::vector<MaterialPtr>& colours) {
  // The double remainder brings any counter into 0 to 3, so -1 gives 3 and 5 gives 1. The counter
  // moves on even when no material is set.
  const int colour = ((counter % 4) + 4) % 4;
  counter = (colour + 1) % 4;
  if (renderer && colour < static_cast<int>(colours.size()) && colours[colour])
    renderer->SetSharedMaterial(colours[colour]);
}

void MarkCatHit(const Collider& other) {
  Object& o = other.object();
  if (o.Tag() != "Cat") return;
  if (auto* cat = o.Get<Cat>())
    cat->DamageFlg = 1;
  else
    LogError("'" + o.Path() + "' is tagged Cat but carries no Cat");
}

// ---- EnemyRig ----

void EnemyRig::Take(Component& owner, std::string_view body_child, const MaterialPtr& material,
                    bool with_body) {
  // A plain pointer, so the rig must not be used after its owner is gone.
  owner_ = &owner;
  Object& self = owner.object();
  body = self.Get<Rigidbody>();
  anim = self.Get<Animation>();
  if (!body && with_body) LogError("enemy '" + self.Path() + "' has no physics body");
  if (!body_child.empty()) {
    Object* child = self.Find(body_child);
    renderer = child ? child->Get<MeshRenderer>() : nullptr;
    if (!renderer)
      LogError("enemy '" + self.Path() + "' has no renderer on '" + std::string(body_child) + "'");
    SetMaterial(material);
  }
  anchor = self.Find("Particle");
  shadow = self.Find("Shadow");
  if (!anchor) LogError("enemy '" + self.Path() + "' has no child 'Particle'");
  cat = ps::Find("Cat");
  if (!cat) LogError("enemy '" + self.Path() + "': no object 'Cat'");
}

vec3 EnemyRig::CatPosition() const {
  if (Object* c = cat.Get()) return c->transform().Position();
  // Used as a target, the enemy's own position gives a zero direction: Face keeps the rotation and
  // HomingStep walks straight ahead.
  return owner_ ? owner_->transform().Position() : vec3(0);
}

void EnemyRig::FaceCat() const {
  if (owner_) Face(owner_->transform(), CatPosition());
}

void EnemyRig::EnterTargets() {
  // The flag pairs the two calls, so a repeated one cannot count this enemy twice.
  if (in_targets_) return;
  in_targets_ = true;
  Params::SetTargetCount(Params::TargetCount + 1);
}

void EnemyRig::LeaveTargets() {
  if (!in_targets_) return;
  in_targets_ = false;
  Params::SetTargetCount(Params::TargetCount - 1);
}

void EnemyRig::Appear(const TemplateRef& smoke, float c, std::optional<float> smoke_scale) {
  if (!owner_) return;
  if (smoke) {
    if (Object* s = smoke.Instantiate(AnchorPosition(), Euler(-90, 0, 0))) {
      s->transform().SetLocalScale(vec3(smoke_scale.value_or(c)));
      effect = s;
    }
  }
  Object& self = owner_->object();
  // Set before the tween starts, so that the enemy is not seen at full size first.
  self.transform().SetLocalScale(vec3(0));
  tween::ScaleTo(self, vec3(c), {.time = 0.8f, .ease = "easeOutBounce"});
}

void EnemyRig::OfferLockOn(const Handle<Cat>& c) const {
  if (Cat* cat_component = c.Get(); cat_component && owner_)
    cat_component->ChechSpecialAttackDistance(owner_->transform().Position());
}

void EnemyRig::SetMaterial(const MaterialPtr& material) {
  if (MeshRenderer* r = renderer.Get(); r && material) r->SetSharedMaterial(material);
}

void EnemyRig::Play(std::string_view clip, float speed) {
  Animation* a = anim.Get();
  if (!a) return;
  a->Stop();
  // Set on every call, so a clip played without a speed runs at 1 even if an earlier call gave it
  // another.
  a->SetSpeed(clip, speed);
  a->Play(clip);
}

bool EnemyRig::Playing(std::string_view clip) const {
  Animation* a = anim.Get();
  // False without a player as well, so a boss lacking one leaves Attack on its next frame instead
  // of staying there.
  return a && a->IsPlaying(clip);
}

vec3 EnemyRig::HitPoint() const {
  if (!owner_) return vec3(0);
  const Transform& t = owner_->transform();
  const vec3 cat_forward = cat ? cat->transform().Forward() : vec3(0);
  // Owner at (0, 0, 4), cat at the origin facing +z, owner upright: the half-way point is (0, 0,
  // 2.5), raised to (0, 1, 2.5).
  return ((t.Position() + CatPosition()) + cat_forward) / 2.0f + t.Up();
}

void EnemyRig::KnockBack(float up, float back) {
  Rigidbody* b = body.Get();
  if (!b || !owner_) return;
  const Transform& t = owner_->transform();
  // The push goes away from the cat only if the owner faces it, which is why the damage routines
  // call FaceCat first.
  b->AddForce(t.Up() * up - t.Forward() * back, ForceMode::VelocityChange);
}

void EnemyRig::StopMotion() {
  if (Rigidbody* b = body.Get()) {
    b->SetVelocity(vec3(0));
    b->SetAngularVelocity(vec3(0));
  }
}

Object* EnemyRig::EffectAt(const TemplateRef& effect_template, const vec3& at) {
  Object* e = effect_template ? effect_template.Instantiate(at, kIdentity) : nullptr;
  if (e) effect = e;
  return e;
}

Object* EnemyRig::EffectUnderAnchor(const TemplateRef& effect_template) {
  // Without "Particle" the effect hangs on the enemy itself.
  return EffectUnder(effect_template, anchor ? anchor.Get() : owner_ ? &owner_->object() : nullptr);
}

Object* EnemyRig::EffectUnder(const TemplateRef& effect_template, Object* parent) {
  Object* e = effect_template && parent ? effect_template.Instantiate(parent) : nullptr;
  if (e) effect = e;
  return e;
}

void EnemyRig::RemoveShadow() {
  if (Object* s = shadow.Get()) world().Destroy(s);
}

vec3 EnemyRig::AnchorPosition() const {
  if (Object* a = anchor.Get()) return a->transform().Position();
  return owner_ ? owner_->transform().Position() : vec3(0);
}

void EnemyRig::DropCoin(const TemplateRef& coin, std::optional<int> count) {
  if (!owner_) return;
  if (Object* c = coin.Instantiate(AnchorPosition(), kIdentity)) {
    // The count is written only when one is given. An object without a Coin is logged but stays in
    // the scene, and the steps below still run.
    if (auto* component = c->Get<Coin>(); component && count)
      component->Count = *count;
    else if (!component)
      LogError("enemy '" + owner_->object().Path() + "': its coin '" + coin.path + "' is no coin");
  }
  LeaveTargets();
  Transform& t = owner_->transform();
  // Comes after the coin is placed, because "Particle" sinks along with its owner.
  t.SetPosition(t.Position() - t.Up() * 100.0f);
}

// The template is taken by value, so the routine has its own copy across the wait. The target
// count has already dropped by then, half a second before the object goes.
Routine EnemyRig::DropCoinAndGo(TemplateRef coin, std::optional<int> count, SoundController* sound) {
  if (!owner_) co_return;
  DropCoin(coin, count);
  if (sound) sound->SeObjectEnterPlay();
  co_await WaitSeconds(0.5);
  world().Destroy(&owner_->object());
}

}  // namespace ps

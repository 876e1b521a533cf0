#include "enemies/mouse_bird.h"

#include <cmath>

#include "battle/cat.h"
#include "battle/scene_links.h"
#include "core/sound_controller.h"
#include "platform/anim/tween.h"
#include "platform/base/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/world.h"

namespace ps {

namespace {
constexpr const char* kFly = "mouse_bird_walk";
constexpr float kFlySpeed = 2;
constexpr const char* kDamage = "mouse_bird_damage";
constexpr const char* kMissile = "mouse_bird_missile";
constexpr float kTop = 4.0f;
constexpr float kBottom = 0.1f;
constexpr float kBobTime = 1;
// A bomb run starts at the top of a bob this near the cat (flat), from this high.
constexpr float kDropReach = 2;
constexpr float kDropHeight = 3.8f;
constexpr float kBlastTime = 0.5f;
constexpr float kBlastAlpha = 92;

// Height is left out, so a bird at (0, 4, 0) and a cat at (1, 0, 1) are about 1.41 apart, within
// kDropReach.
float FlatDistance(const vec3& a, const vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }
}  // namespace

// ---- MouseBird ----

MouseBird::MouseBird()
    : Walker({.coin = 4, .angle_speed = 5, .move_speed = 3, .power_value = 8},
             {kFly, kFlySpeed, kDamage, 1.5f}) {}

void MouseBird::OnStart() {
  rig.Take(*this, "mouse_bird_001", Material);
  rig.Play(kFly, kFlySpeed);
  LinkScene();
  StartBySize();
  // It takes off from the ground.
  const vec3 at = transform().Position();
  Position = vec3(at.x, 0, at.z);
  transform().SetPosition(Position);
  Bob(0, kTop, true);
  if (Rigidbody* b = rig.body.Get()) b->SetUseGravity(false);
}

// One leg of the bob. `up` alone picks the callback that ends it and is not derived from the
// heights, so it must be true when `to` is kTop and false when it is kBottom.
void MouseBird::Bob(float from, float to, bool up) {
  tween::Args a{.time = kBobTime, .ease = "easeInOutQuad"};
  // The tween callbacks hold a handle and look the bird up at each call, so a call after the bird
  // is gone does nothing.
  Handle<MouseBird> self(this);
  a.update = [self](float v) {
    if (MouseBird* b = self.Get()) b->ToMove(v);
  };
  a.complete = [self, up] {
    MouseBird* b = self.Get();
    if (!b) return;
    if (up)
      b->GlideCallbackMoveUp();
    else
      b->GlideCallbackMoveDown();
  };
  tween::ValueTo(object(), from, to, std::move(a));
}

void MouseBird::Still() {
  if (Rigidbody* b = rig.body.Get()) {
    b->SetVelocity(vec3(0));
    b->SetAngularVelocity(vec3(0));
  }
}

// Writes x and z as well as the height, so Position must be kept current by whatever moves the
// bird, or the next tween step pulls it back.
void MouseBird::ToMove(float value) {
  Position.y = value;
  transform().SetPosition(Position);
  if (Power > 0) KeepUpright(transform());
}

void MouseBird::GlideCallbackMoveUp() {
  Still();
  const ps::Cat* cat = Cat.Get();
  const vec3 here = transform().Position();
  if (cat && FlatDistance(here, rig.CatPosition()) < kDropReach && here.y >= kDropHeight &&
      cat->Mode != ps::Cat::ModeType::Damage) {
    // No bob is started on this path: the routine takes over the chain and starts the next one
    // when it is done. The flag also holds off homing and hits in OnFrame meanwhile.
    MissileNow = true;
    StartRoutine(coroutineMissile());
    return;
  }
  Bob(kTop, kBottom, false);
}

void MouseBird::GlideCallbackMoveDown() {
  Still();
  Bob(kBottom, kTop, true);
}

Routine MouseBird::coroutineMissile() {
  // It hangs still over the cat, drops the bomb, hangs on a moment and sinks.
  rig.Play(kMissile);
  ps::SoundController* sound = SoundController.Get();
  if (sound) sound->SeBirdTornadoPlay();
  co_await WaitSeconds(1);
  const Transform& t = transform();
  if (MouseMissile) MouseMissile.Instantiate(t.Position() - t.Up() * 0.2f, kIdentity);
  // Looked up again because the sound object may have gone during the wait.
  sound = SoundController.Get();
  if (sound) {
    sound->SeObjectEnterPlay();
    sound->SeBirdDropPlay();
  }
  co_await WaitSeconds(1);
  rig.Play(kFly, kFlySpeed);
  Position = transform().Position();
  // Starts from the actual height, which may no longer be kTop after two seconds without a tween.
  Bob(Position.y, kBottom, false);
  MissileNow = false;
}

void MouseBird::OnFrame() {
  const float dt = world().DeltaTime();
  Transform& t = transform();
  if (SpinWhileDamaged(dt)) return;
  if (WaitCnt >= 0.8f && !MissileNow) {
    HomingStep(t, rig.CatPosition(), dt * AngleSpeed, dt * MoveSpeed);
    Position = t.Position();
  }
  if (Power > 0) KeepUpright(t);
  if (DamageFlg == 0) return;
  if (MissileNow) {
    DamageFlg = 0;
    return;
  }
  EnterDamage();
  if (Rigidbody* b = rig.body.Get()) b->SetUseGravity(true);
  tween::StopAll(object());
  StartRoutine(coroutineDamage());
}

void MouseBird::Recovered() {
  // It flies on, rising from where the knock-back left it.
  if (Rigidbody* b = rig.body.Get()) b->SetUseGravity(false);
  Position = transform().Position();
  // The hit stopped the bob chain, so it has to be started again here.
  Bob(Position.y, kTop, true);
}

void MouseBird::Describe(TypeBuilder<MouseBird>& t) {
  DescribeEnemy(t);
  t.Field("MouseMissile", &MouseBird::MouseMissile)
      .Method("ToMove", &MouseBird::ToMove)
      .Method("GlideCallbackMoveUp", &MouseBird::GlideCallbackMoveUp)
      .Method("GlideCallbackMoveDown", &MouseBird::GlideCallbackMoveDown);
}

// ---- MouseMissile ----

void MouseMissile::OnStart() {
  SoundController = FindOnObject<ps::SoundController>("SoundController", "bomb");
  Position = transform().Position();
}

// Only marks the bomb; OnFrame does the bursting. Contacts with other tags are ignored and the
// fall goes on.
void MouseMissile::Touch(const Collision& c) {
  for (const ContactPoint& p : c.contacts) {
    const Collider* other = p.other_collider ? p.other_collider : c.collider;
    if (!other) continue;
    const std::string& tag = other->object().Tag();
    if (tag == "Wall" || tag == "Floor" || tag == "Stone" || tag == "EnemyObject" || tag == "Cat")
      Mode = ModeType::Damage;
  }
}

void MouseMissile::OnFrame() {
  Transform& t = transform();
  if (Mode == ModeType::Normal) {
    // Straight down: only its height follows the fall.
    Position.y = t.Position().y;
    // Puts x and z back to where the bomb was released, undoing any sideways push from the
    // physics.
    t.SetPosition(Position);
    KeepUpright(t);
    return;
  }
  const vec3 scale = t.LocalScale();
  if (RingParticle)
    if (Object* ring = RingParticle.Instantiate(t.Position() + t.Up() * 0.5f, kIdentity)) {
      ring->transform().SetLocalScale(scale);
      effect = ring;
    }
  if (AttckPrefab)
    if (Object* blast = AttckPrefab.Instantiate(t.Position(), kIdentity))
      blast->transform().SetLocalScale(scale);
  if (ps::SoundController* sound = SoundController.Get()) sound->SeBirdBomPlay();
  world().Destroy(&object());
}

void MouseMissile::Describe(TypeBuilder<MouseMissile>& t) {
  t.Field("RingParticle", &MouseMissile::RingParticle)
      .Field("AttckPrefab", &MouseMissile::AttckPrefab)
      .Field("Mode", &MouseMissile::Mode);
}

// ---- MouseMissileAttack ----

BlastGrowth BlastGrowthOf(EnemySizeType size) {
  // For the middle size, 1.25 gives a growth from 2.5 to 10.
  const float c = SizeScale(size);  // 1, 1.25, 1.5
  return {2 * c, 8 * c};
}

void MouseMissileAttack::OnStart() {
  renderer = object().Get<MeshRenderer>();
  // The blast carries on without a renderer: ToColor does nothing, while the growth still runs and
  // ends it.
  if (!renderer) LogError("blast '" + object().Path() + "' has no renderer");
  Handle<MouseMissileAttack> self(this);
  tween::Args fade{.time = kBlastTime, .ease = "easeInQuad"};
  fade.update = [self](float v) {
    if (MouseMissileAttack* a = self.Get()) a->ToColor(v);
  };
  tween::ValueTo(object(), kBlastAlpha, 0, std::move(fade));
  tween::Args grow{.time = kBlastTime, .ease = "easeOutQuad"};
  grow.update = [self](float v) {
    if (MouseMissileAttack* a = self.Get()) a->ToScale(v);
  };
  // Both tweens last kBlastTime, so the blast is removed as its fade reaches zero. Only the growth
  // ends the object; without this callback it would stay in the scene.
  grow.complete = [self] {
    if (MouseMissileAttack* a = self.Get()) a->GlideCallbackScale();
  };
  const BlastGrowth g = BlastGrowthOf(Size);
  tween::ValueTo(object(), g.from, g.to, std::move(grow));
}

void MouseMissileAttack::ToColor(float value) {
  // The tween runs on a 0 to 255 scale, so the starting 92 becomes an alpha of about 0.36.
  if (MeshRenderer* r = renderer.Get()) r->material().color.a = value / 255.0f;
}

void MouseMissileAttack::ToScale(float value) { transform().SetLocalScale(vec3(value)); }

void MouseMissileAttack::GlideCallbackScale() { world().Destroy(&object()); }

void MouseMissileAttack::OnTriggerEnter(Collider& other) { MarkCatHit(other); }

void MouseMissileAttack::Describe(TypeBuilder<MouseMissileAttack>& t) {
  t.Field("Size", &MouseMissileAttack::Size)
      .Method("ToColor", &MouseMissileAttack::ToColor)
      .Method("ToScale", &MouseMissileAttack::ToScale)
      .Method("GlideCallbackScale", &MouseMissileAttack::GlideCallbackScale);
}

}  // namespace ps

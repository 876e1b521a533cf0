#include "enemies/mouse_ball.h"

#include <cmath>

#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/physics/physics.h"

namespace ps {

namespace {

constexpr const char* kRun = "mouse_zaco_ball";
constexpr const char* kDamage = "mouse_zaco_damage";

float YawTowards(const Transform& t, const vec3& target) {
  return EulerAngles(LookRotation(target - t.Position(), vec3(0, 1, 0), t.Rotation())).y;
}

// A new heading, taken at once: the ball faces it and its physical motion stops.
template <typename Ball>
void Head(Ball& b, float yaw) {
  b.MoveAngle = yaw;
  b.transform().SetEulerAngles(vec3(0, yaw, 0));
  b.rig.StopMotion();
}

// What both balls do at their start step after their own parts: the numbers by size, the
// pattern's appearance, and the heading at the cat.
template <typename Ball>
void StartRolling(Ball& b) {
  b.LinkScene();
  b.PowerValue *= PowerFactor(b.Size);
  b.Coin *= CoinFactor(b.Size);
  b.MoveSpeed *= SpeedFactor(b.Size);
  b.Power = b.PowerValue;
  b.EnterStage(b.InitSmokeParticle);
  b.MoveAngle = YawTowards(b.transform(), b.rig.CatPosition());
  b.transform().SetEulerAngles(vec3(0, b.MoveAngle, 0));
}

// The frame step of both: spinning while damaged; otherwise the lock-on offer, the roll on
// its heading from 0.8 s on, and the hit intake.
template <typename Ball>
void Roll(Ball& b) {
  using Mode = typename Ball::ModeType;
  const float dt = b.world().DeltaTime();
  Transform& t = b.transform();
  if (b.Mode == Mode::Damage) {
    Spin(t, dt);
    return;
  }
  b.rig.OfferLockOn(b.Cat);
  b.WaitCnt += dt;
  if (b.WaitCnt >= 0.8f) {
    t.SetEulerAngles(vec3(0, b.MoveAngle, 0));
    t.SetPosition(t.Position() + t.Forward() * (dt * b.MoveSpeed));
  }
  if (b.Power != 0) {
    // Before 0.8 s whatever turn the physics gave it becomes its heading.
    b.MoveAngle = t.EulerAnglesWorld().y;
    KeepUpright(t);
  }
  if (b.DamageFlg == 0) return;
  b.Mode = Mode::Damage;
  if (b.DamageFlg == 1) b.CountPawHit(t.Position() + vec3(0, t.LocalScale().y, 0));
  b.StartRoutine(b.coroutineDamage());
}

// A new contact, in any mode: a wall turns it towards the cat; anything else turns it only
// when it lies right in front (the ray), and then mirrors the heading on its surface.
template <typename Ball>
void Bounce(Ball& b, const Collision& c) {
  Transform& t = b.transform();
  bool wall = false;
  for (const ContactPoint& p : c.contacts) {
    const Collider* other = p.other_collider ? p.other_collider : c.collider;
    if (!other || other->object().Tag() != "Wall") continue;
    wall = true;
    Head(b, YawTowards(t, b.rig.CatPosition()));
  }
  if (wall) return;
  const float size = static_cast<float>(static_cast<int>(b.Size));
  RaycastHit hit;
  if (!Physics::Raycast(t.Position() - vec3(0, 0.2f * size, 0), t.Forward(), 1 + 0.2f * size, &hit,
                        kDefaultRaycastLayers, &b.object()))
    return;
  Head(b, ReflectedHeading(t.Forward(), hit.normal));
}

// A hit turns the ball to face away from the cat; it rolls on that way afterwards.
template <typename Ball>
void TurnAwayFromCat(Ball& b) {
  Transform& t = b.transform();
  t.SetRotation(LookRotation(t.Position() - b.rig.CatPosition(), vec3(0, 1, 0), t.Rotation()));
  b.MoveAngle = t.EulerAnglesWorld().y;
}

}  // namespace

float ReflectedHeading(const vec3& forward, const vec3& normal) {
  const vec3 d(forward.x, 0, forward.z);
  vec3 n(normal.x, 0, normal.z);
  vec3 r = -d;
  if (glm::length(n) > 1e-4f) {
    n = glm::normalize(n);
    r = d - 2 * glm::dot(d, n) * n;
  }
  if (glm::length(r) < 1e-6f) r = -forward;
  const float yaw = std::atan2(r.x, r.z) * kRad2Deg;
  return yaw < 0 ? yaw + 360 : yaw;
}

// ---- MouseBall ----

void MouseBall::OnStart() {
  rig.Take(*this, "mouse_ball", nullptr);
  TakeColour(Params::BallColor, rig.renderer.Get(), MaterialC);
  StartRolling(*this);
}

void MouseBall::OnFrame() { Roll(*this); }

void MouseBall::OnCollisionEnter(const Collision& collision) { Bounce(*this, collision); }

Routine MouseBall::coroutineDamage() {
  Power = AfterHit(Power, DamageFlg);
  TurnAwayFromCat(*this);
  ps::SoundController* sound = SoundController.Get();
  if (sound) {
    sound->SeEnemyTornadoPlay();
    sound->SeBallBalloonDamagePlay();
  }
  const bool alive = Power > 0;
  // It faces away now: its forward axis points away from the cat.
  rig.KnockBack(10, -8);
  if (alive) {
    ShowPower(1);
    rig.EffectAt(SmokeParticle, rig.HitPoint());
  } else {
    DisablePower();
    rig.RemoveShadow();
    rig.EffectUnderAnchor(SparkleParticle);
  }
  rig.EffectUnderAnchor(TornadoParticle);
  co_await WaitSeconds(1);
  if (alive) {
    Mode = ModeType::Normal;
    DamageFlg = 0;
    co_return;
  }
  rig.DropCoin(characterCoin, Coin);
  sound = SoundController.Get();
  if (sound) {
    sound->SeBallBalloonDiePlay();
    sound->SeObjectEnterPlay();
  }
  co_await WaitSeconds(0.5);
  world().Destroy(&object());
}

void MouseBall::Describe(TypeBuilder<MouseBall>& t) { DescribeEnemy(t); }

// ---- MouseBallZaco ----

void MouseBallZaco::OnStart() {
  rig.Take(*this, "mouse_zaco/mouse_zaco_001", Material);
  if (Object* b = FindPart(*this, "mouse_ball")) ball = b->Get<MeshRenderer>();
  TakeColour(Params::BallColor, ball.Get(), MaterialC);
  if (Object* mouse = FindPart(*this, "mouse_zaco")) rig.anim = mouse->Get<Animation>();
  rig.Play(kRun, 1.5f);
  StartRolling(*this);
}

void MouseBallZaco::OnFrame() { Roll(*this); }

void MouseBallZaco::OnCollisionEnter(const Collision& collision) { Bounce(*this, collision); }

Routine MouseBallZaco::coroutineDamage() {
  Power = AfterHit(Power, DamageFlg);
  rig.SetMaterial(MaterialD);
  rig.Play(kDamage);
  TurnAwayFromCat(*this);
  ps::SoundController* sound = SoundController.Get();
  if (sound) sound->SeEnemyTornadoPlay();
  const bool alive = Power > 0;
  if (alive) {
    ShowPower(0.5f);
    if (sound) {
      sound->SeBallBalloonDamagePlay();
      sound->SeMouseDamagePlay();
    }
    rig.KnockBack(10, -8);
    rig.EffectAt(SmokeParticle, rig.HitPoint());
    rig.EffectUnderAnchor(TornadoParticle);
  } else {
    DisablePower();
    if (MeshRenderer* r = ball.Get()) r->SetEnabled(false);
    if (sound) {
      sound->SeBallBalloonDiePlay();
      sound->SeMouseDiePlay();
    }
    rig.KnockBack(10, -8);
    rig.RemoveShadow();
    // The mouse is left alone: the effects go up to where it sits.
    const vec3 up = transform().Up() * 0.93f;
    for (const TemplateRef* e : {&SparkleParticle, &TornadoParticle})
      if (Object* copy = rig.EffectUnderAnchor(*e)) copy->transform().SetLocalPosition(up);
  }
  co_await WaitSeconds(1);
  if (alive) {
    rig.SetMaterial(Material);
    Mode = ModeType::Normal;
    DamageFlg = 0;
    rig.Play(kRun, 1.5f);
    co_return;
  }
  co_await rig.DropCoinAndGo(characterCoin, Coin, SoundController.Get());
}

void MouseBallZaco::Describe(TypeBuilder<MouseBallZaco>& t) { DescribeEnemy(t); }

}  // namespace ps

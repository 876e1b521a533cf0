#include "enemies/mouse_hoping_zaco.h"

#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/base/random.h"

namespace ps {

namespace {
constexpr const char* kToyJump = "mouse_hoping00";
constexpr const char* kJump = "mouse_zaco_hopping00";
constexpr const char* kFall = "mouse_zaco_hopping01";
}  // namespace

MouseHopingZaco::MouseHopingZaco()
    : Walker({.coin = 3, .angle_speed = 40, .move_speed = 2, .power_value = 6}, {}) {}

void MouseHopingZaco::OnStart() {
  rig.Take(*this, "mouse_zaco/mouse_zaco_001", Material);
  if (Object* t = FindPart(*this, "mouse_hoping/mouse_hoping_001")) toy = t->Get<MeshRenderer>();
  TakeColour(Params::HopingColor, toy.Get(), MaterialC);
  if (Object* t = FindPart(*this, "mouse_hoping")) toy_anim = t->Get<Animation>();
  if (Animation* a = toy_anim.Get()) a->SetSpeed(kToyJump, 1.5f);
  if (Object* mouse = FindPart(*this, "mouse_zaco")) rig.anim = mouse->Get<Animation>();
  rig.Play(kFall);
  LinkScene();
  StartBySize();
  Posision = transform().Position();
}

void MouseHopingZaco::OnFrame() {
  const float dt = world().DeltaTime();
  Transform& t = transform();
  if (SpinWhileDamaged(dt)) return;
  if (WaitCnt >= 0.8f) t.SetPosition(t.Position() + t.Forward() * (dt * MoveSpeed));
  // Its own colliders are no ground: the ray would start inside them.
  if (Physics::Raycast(t.Position(), vec3(0, -1, 0), kGroundRay, nullptr, kDefaultRaycastLayers,
                       &object()))
    Jump(dt);
  if (t.Position().y < Posision.y && !DownFlg) {
    rig.Play(kFall);
    DownFlg = true;
  }
  if (Power != 0) KeepUpright(t);
  if (DamageFlg != 0) {
    EnterDamage();
    StartRoutine(coroutineDamage());
  }
  Posision = t.Position();
}

void MouseHopingZaco::Jump(float dt) {
  Transform& t = transform();
  t.SetPosition(t.Position() + t.Up() * kLift);
  // A distance of 0 makes this a turn on the spot; the drift in OnFrame does the moving.
  HomingStep(t, rig.CatPosition(), dt * AngleSpeed, 0);
  // Nothing bars another jump on the next frame if the ground is still within the ray. The push
  // below adds to the body's velocity, so the old motion has to go first.
  rig.StopMotion();
  // The upper bound is excluded: 0 to 3 gives 8 to 11, applied as a speed whatever the body's
  // mass.
  const int speed = kJumpMin + Random::Shared().Range(0, kJumpSteps);
  if (Rigidbody* b = rig.body.Get())
    b->AddForce(t.Up() * static_cast<float>(speed), ForceMode::VelocityChange);
  if (Animation* a = toy_anim.Get()) {
    a->Stop();
    a->Play(kToyJump);
  }
  rig.Play(kJump);
  DownFlg = false;
  if (auto* sound = SoundController.Get()) sound->SeHoppingPlay();
}

Routine MouseHopingZaco::coroutineDamage() {
  // The clips go on as they were.
  return RiderDamage(toy, {.bar_factor = 0.2f, .enemy_damage_sound = true, .carrier_sounds = false});
}

void MouseHopingZaco::Describe(TypeBuilder<MouseHopingZaco>& t) { DescribeEnemy(t); }

}  // namespace ps

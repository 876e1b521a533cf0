#include "enemies/mouse_balloon_zaco.h"

#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/anim/tween.h"

namespace ps {

namespace {
constexpr const char* kFloat = "mouse_zaco_balloon";
}  // namespace

MouseBalloonZaco::MouseBalloonZaco()
    : Walker({.coin = 2, .angle_speed = 5, .move_speed = 2, .power_value = 4}, {}) {}

void MouseBalloonZaco::OnStart() {
  rig.Take(*this, "mouse_zaco/mouse_zaco_001", Material);
  if (Object* b = FindPart(*this, "mouse_balloon")) balloon = b->Get<MeshRenderer>();
  TakeColour(Params::BalloonColor, balloon.Get(), MaterialC);
  if (Object* mouse = FindPart(*this, "mouse_zaco")) rig.anim = mouse->Get<Animation>();
  if (Animation* a = rig.anim.Get()) a->Play(kFloat);
  LinkScene();
  StartBySize();
  // Wherever it was put, it starts from the floor's height.
  Transform& t = transform();
  Position = vec3(t.Position().x, 0, t.Position().z);
  t.SetPosition(Position);
  Float(0, kHigh, "GlideCallbackMoveUp");
  SetGravity(false);
}

void MouseBalloonZaco::OnFrame() {
  const float dt = world().DeltaTime();
  Transform& t = transform();
  if (Mode == ModeType::Damage) {
    Spin(t, dt);
    return;
  }
  rig.OfferLockOn(Cat);
  HomingStep(t, rig.CatPosition(), dt * AngleSpeed, dt * MoveSpeed);
  // The height the flight gave it lasts only until the height tween's next step.
  Position = t.Position();
  if (Power != 0) KeepUpright(t);
  if (DamageFlg == 0) return;
  EnterDamage();
  SetGravity(true);
  // The float ends here without its callback, and so does an unfinished pop-in.
  tween::StopAll(object());
  StartRoutine(coroutineDamage());
}

Routine MouseBalloonZaco::coroutineDamage() {
  // It falls while it spins.
  return RiderDamage(balloon,
                     {.bar_factor = 0, .enemy_damage_sound = false, .carrier_sounds = true});
}

void MouseBalloonZaco::Recovered() {
  SetGravity(false);
  Position = transform().Position();
  Float(Position.y, kHigh, "GlideCallbackMoveUp");
}

void MouseBalloonZaco::ToMove(float value) {
  Position.y = value;
  Transform& t = transform();
  t.SetPosition(Position);
  if (Power != 0) KeepUpright(t);
}

void MouseBalloonZaco::GlideCallbackMoveUp() {
  rig.StopMotion();
  Float(kHigh, kLow, "GlideCallbackMoveDown");
}

void MouseBalloonZaco::GlideCallbackMoveDown() {
  rig.StopMotion();
  Float(kLow, kHigh, "GlideCallbackMoveUp");
}

void MouseBalloonZaco::Float(float from, float to, const char* then) {
  tween::ValueTo(
      object(), from, to,
      {.time = kFloatTime, .ease = "easeInOutQuad", .on_update = "ToMove", .on_complete = then});
}

void MouseBalloonZaco::SetGravity(bool on) {
  if (Rigidbody* b = rig.body.Get()) b->SetUseGravity(on);
}

void MouseBalloonZaco::Describe(TypeBuilder<MouseBalloonZaco>& t) {
  DescribeEnemy(t);
  t.Method("ToMove", &MouseBalloonZaco::ToMove)
      .Method("GlideCallbackMoveUp", &MouseBalloonZaco::GlideCallbackMoveUp)
      .Method("GlideCallbackMoveDown", &MouseBalloonZaco::GlideCallbackMoveDown);
}

}  // namespace ps

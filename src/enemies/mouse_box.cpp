#include "enemies/mouse_box.h"

#include "battle/scene_links.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/anim/tween.h"
#include "platform/scene/world.h"

namespace ps {

namespace {
constexpr const char* kTurn = "item_rotation";
constexpr const char* kOpen = "mouse_box_open";
}  // namespace

// ---- MouseBox ----

void MouseBox::OnStart() {
  // The colour rotation runs on across boxes, stages and scenes.
  const int colour = ((Params::BoxColor % 4) + 4) % 4;
  Params::BoxColor = (colour + 1) % 4;
  rig.Take(*this, "mouse_box_001",
           static_cast<size_t>(colour) < MaterialC.size() ? MaterialC[colour] : nullptr,
           /*with_body=*/false);
  rig.Play(kTurn);
  LinkScene();
  PowerValue *= PowerFactor(Size);
  Power = PowerValue;
  BoxBody = object().Find("mouse_box");
  EnterStage(InitSmokeParticle);
}

void MouseBox::OnFrame() {
  Transform& t = transform();
  if (Power == 0) {
    Spin(t, world().DeltaTime());
    return;
  }
  rig.OfferLockOn(Cat);
  if (Mode == ModeType::Damage || DamageFlg == 0) {
    DamageFlg = 0;
    return;
  }
  // A hit freezes the box as it is: the squash, or the pop-in if it has not ended.
  tween::StopAll(object());
  Mode = ModeType::Damage;
  if (DamageFlg == 1)
    CountPawHit(t.Position() + vec3(0, SizeScale(Size) * 2 + 0.4f, 0));
  StartRoutine(coroutineDamage());
}

Routine MouseBox::coroutineDamage() {
  Power = AfterHit(Power, DamageFlg);
  if (auto* sound = SoundController.Get()) sound->SeBoxDamagePlay();
  const bool alive = Power > 0;
  if (alive) {
    ShowPower(2);
    tween::ValueTo(object(), 1.1f, 1.15f,
                   {.time = 0.1f, .ease = "easeInOutQuad", .on_update = "ToScale",
                    .on_complete = "GlideCallbackScale1"});
  } else {
    DisablePower();
    if (auto* collider = object().Get<Collider>()) collider->SetEnabled(false);
    rig.Play(kOpen);
    rig.RemoveShadow();
  }
  const Transform& t = transform();
  const Object* cat = rig.cat.Get();
  const vec3 cat_forward = cat ? cat->transform().Forward() : vec3(0);
  rig.EffectAt(SmokeParticle, (t.Position() + rig.CatPosition() + cat_forward * 0.01f) / 2.0f + t.Up());
  rig.EffectUnderAnchor(RingParticle);
  if (alive) {
    co_await WaitSeconds(0.1);
    Mode = ModeType::Normal;
    DamageFlg = 0;
    co_return;
  }
  co_await WaitSeconds(0.2);
  // The content and the box's leaving in one step: a content that counts adds itself at its
  // own start step, before any room looks at the count again.
  characterCoin.Instantiate(transform().Position(), kIdentity);
  rig.LeaveTargets();
  co_await WaitSeconds(0.8);
  Transform& tr = transform();
  tr.SetPosition(tr.Position() - vec3(0, 100, 0));
  co_await WaitSeconds(0.5);
  world().Destroy(&object());
}

void MouseBox::ToScale(float value) {
  if (Object* b = BoxBody.Get()) b->transform().SetLocalScale(vec3(value));
}

void MouseBox::GlideCallbackScale1() {
  tween::ValueTo(object(), 1.15f, 1.0f,
                 {.time = 0.1f, .ease = "easeInOutQuad", .on_update = "ToScale"});
}

// The squash tweens find these two methods by name, so a rename must change the strings in the
// tween arguments too.
void MouseBox::Describe(TypeBuilder<MouseBox>& t) {
  DescribeEnemy(t);
  t.Method("ToScale", &MouseBox::ToScale).Method("GlideCallbackScale1", &MouseBox::GlideCallbackScale1);
}

// ---- MouseBoxMouse ----

void MouseBoxMouse::OnStart() {
  rig.Take(*this, "", nullptr);
  Coin *= CoinFactor(Size);
  rig.EnterTargets();
  SoundController = FindOnObject<ps::SoundController>("SoundController", "box mouse");
  rig.FaceCat();
  Transform& t = transform();
  Position = t.Position();
  if (Rigidbody* b = rig.body.Get()) b->AddForce(t.Up() * 15.0f, ForceMode::VelocityChange);
  StartRoutine(coroutineDamage());
}

void MouseBoxMouse::OnFrame() {
  Transform& t = transform();
  // Height comes from the physics body, so the hop and the fall go on; x and z are written back
  // each frame, so a push cannot shift the mouse sideways.
  Position.y = t.Position().y;
  t.SetPosition(Position);
  Spin(t, world().DeltaTime());
}

Routine MouseBoxMouse::coroutineDamage() {
  if (auto* sound = SoundController.Get()) sound->SePunchingDamagePlay();
  rig.EffectUnderAnchor(SparkleParticle);
  rig.EffectUnderAnchor(TornadoParticle);
  co_await WaitSeconds(1);
  co_await rig.DropCoinAndGo(characterCoin, Coin, SoundController.Get());
}

void MouseBoxMouse::Describe(TypeBuilder<MouseBoxMouse>& t) { DescribeEnemy(t); }

}  // namespace ps

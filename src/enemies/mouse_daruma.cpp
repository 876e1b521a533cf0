#include "enemies/mouse_daruma.h"

#include "core/sound_controller.h"
#include "platform/anim/tween.h"
#include "platform/base/log.h"

namespace ps {

namespace {
constexpr const char* kStack = "MouseDarumaMain";
constexpr const char* kDamageModel = "MouseDarumaDamage";
constexpr const char* kBlockNames[MouseDaruma::kBlockCount] = {
    "mouse_daruma_head", "mouse_daruma_body00", "mouse_daruma_body01", "mouse_daruma_body02",
    "mouse_daruma_body03"};
constexpr float kSquashTime = 0.1f;
constexpr float kDropTime = 0.25f;
}  // namespace

void MouseDaruma::OnStart() {
  Object& self = object();
  Stack = FindPart(*this, kStack);
  for (int i = 0; i < kBlockCount; ++i) Blocks[i] = FindPart(*this, std::string(kStack) + "/" + kBlockNames[i]);
  DamageModel = FindPart(*this, kDamageModel);
  // The tower itself stands without a body; the one flung at the fall is the damage model's.
  rig.Take(*this, std::string(kStack) + "/" + kBlockNames[0], Material, /*with_body=*/false);
  LinkScene();
  PowerValue *= PowerFactor(Size);
  Coin *= CoinFactor(Size);
  Power = PowerValue;
  if (Object* d = DamageModel.Get()) {
    FallAnchor = FindPart(*this, std::string(kDamageModel) + "/Particle");
    rig.body = d->Get<Rigidbody>();
    if (!rig.body) LogError("daruma '" + self.Path() + "': its damage model has no body");
    d->SetActive(false);
  }
  EnterStage(InitSmokeParticle);
  rig.FaceCat();
}

Object* MouseDaruma::Current() const {
  // With PowerCnt 5 this is Blocks[4], the lowest body; with 1 it is Blocks[0], the head; after
  // the fall PowerCnt is 0 and there is no current block.
  return PowerCnt >= 1 && PowerCnt <= kBlockCount ? Blocks[PowerCnt - 1].Get() : nullptr;
}

void MouseDaruma::OnFrame() {
  Transform& t = transform();
  if (Power == 0) {
    if (Object* d = DamageModel.Get()) Spin(d->transform(), world().DeltaTime());
    return;
  }
  rig.OfferLockOn(Cat);
  FaceYaw(t, rig.CatPosition());
  // A hit while the last one is still being taken, or while the stack drops, is lost.
  if (Mode == ModeType::Damage || DamageFlg == 0 || MoveNow) {
    DamageFlg = 0;
    return;
  }
  tween::StopAll(object());
  Mode = ModeType::Damage;
  if (DamageFlg == 1)
    CountPawHit(t.Position() + vec3(0, SizeScale(Size) * 1.5f + 0.4f, 0));
  StartRoutine(coroutineDamage());
}

Routine MouseDaruma::coroutineDamage() {
  Power -= HitDamage(DamageFlg);
  if (Power > 0) {
    tween::Args squash{.time = kSquashTime, .ease = "easeInOutQuad"};
    // The callbacks hold a handle and look the tower up at each step, so a step after its
    // destruction does nothing.
    Handle<MouseDaruma> self(this);
    squash.update = [self](float v) {
      if (MouseDaruma* d = self.Get()) d->ToScale(v);
    };
    squash.complete = [self] {
      if (MouseDaruma* d = self.Get()) d->GlideCallbackScale1();
    };
    tween::ValueTo(object(), 1.1f, 1.25f, std::move(squash));
    // Ends the hit at once, while the squash is still running; the next hit stops that squash and
    // starts its own.
    Closing();
    co_return;
  }
  // The block is used up; whatever the hit had left over is not carried to the next one.
  --PowerCnt;
  if (PowerCnt <= 0) {
    // Power must be 0 before Closing, which chooses between standing and falling by it. Mode stays
    // Damage from here on.
    PowerCnt = 0;
    Power = 0;
    Closing();
    co_await WaitSeconds(1);
    rig.anchor = FallAnchor;
    co_await rig.DropCoinAndGo(characterCoin, Coin, SoundController.Get());
    co_return;
  }
  // With 2 points left, a hit of 5 brings Power to -3, yet the next block starts with the full
  // PowerValue. The refill comes before Closing so that the tower counts as standing.
  Power = PowerValue;
  // PowerCnt is already lowered, so it is the index of the block just used up: the first knock-out
  // goes from 5 to 4 and hides Blocks[4].
  if (Object* gone = Blocks[PowerCnt].Get()) gone->SetActive(false);
  MoveNow = true;
  tween::Args drop{.time = kDropTime, .ease = "easeOutBounce"};
  Handle<MouseDaruma> self(this);
  drop.update = [self](float v) {
    if (MouseDaruma* d = self.Get()) d->ToMove(v);
  };
  drop.complete = [self] {
    if (MouseDaruma* d = self.Get()) d->GlideCallbackMove();
  };
  // Each drop is one unit and starts where the last one ended: the first goes from 0 to -1, the
  // fourth from -3 to -4.
  tween::ValueTo(object(), static_cast<float>(PowerCnt - 4), static_cast<float>(PowerCnt - 5),
                 std::move(drop));
  // This wait must stay shorter than kDropTime: Closing puts on the damage material after it, and
  // the end of the drop takes it off. The other way round the head would keep the damage colour.
  co_await WaitSeconds(0.08);
  if (ps::SoundController* sound = SoundController.Get()) sound->SeDarumaDownPlay();
  Closing();
}

void MouseDaruma::Closing() {
  rig.SetMaterial(MaterialD);
  ps::SoundController* sound = SoundController.Get();
  if (sound) sound->SeDarumaDamagePlay();
  const Transform& t = transform();
  if (Power > 0) {
    ShowPower(1.5f);
    if (sound) sound->SeMouseDamagePlay();
    const Object* cat = rig.cat.Get();
    const vec3 cat_forward = cat ? cat->transform().Forward() : vec3(0);
    rig.EffectAt(SmokeParticle, (t.Position() + rig.CatPosition() + cat_forward * 0.2f) / 2.0f + t.Up());
    rig.EffectUnderAnchor(RingParticle);
    Mode = ModeType::Normal;
    DamageFlg = 0;
    return;
  }
  // The fall: the stack gives way to the loose head, flung up and away from the cat.
  DisablePower();
  if (sound) {
    sound->SeMouseDiePlay();
    sound->SeEnemyTornadoPlay();
  }
  if (Object* s = Stack.Get()) s->SetActive(false);
  if (Object* d = DamageModel.Get()) {
    d->SetActive(true);
    Face(d->transform(), rig.CatPosition());
  }
  rig.KnockBack();
  rig.RemoveShadow();
  rig.EffectUnder(SparkleParticle, FallAnchor.Get());
  rig.EffectUnder(TornadoParticle, FallAnchor.Get());
}

void MouseDaruma::ToScale(float value) {
  // The block is looked up at every step, so a squash must not outlive its block; the StopAll in
  // OnFrame ends it before another hit can change PowerCnt.
  Object* block = Current();
  if (!block) return;
  Transform& bt = block->transform();
  bt.SetLocalScale(PowerCnt == 1 ? vec3(value) : vec3(value, value, bt.LocalScale().z));
}

void MouseDaruma::ToMove(float value) {
  if (Object* s = Stack.Get()) {
    Transform& st = s->transform();
    const vec3 p = st.LocalPosition();
    st.SetLocalPosition(vec3(p.x, value, p.z));
  }
}

void MouseDaruma::GlideCallbackScale1() {
  tween::Args back{.time = kSquashTime, .ease = "easeInOutQuad"};
  Handle<MouseDaruma> self(this);
  back.update = [self](float v) {
    if (MouseDaruma* d = self.Get()) d->ToScale(v);
  };
  back.complete = [self] {
    if (MouseDaruma* d = self.Get()) d->GlideCallbackScale2();
  };
  tween::ValueTo(object(), 1.25f, 1.0f, std::move(back));
}

// Only a squash that runs to its end gets here; if a new hit cuts it off, the tween of that hit
// restores the material instead.
void MouseDaruma::GlideCallbackScale2() { rig.SetMaterial(Material); }

void MouseDaruma::GlideCallbackMove() {
  rig.SetMaterial(Material);
  MoveNow = false;
}

void MouseDaruma::Describe(TypeBuilder<MouseDaruma>& t) {
  DescribeEnemy(t);
  // The tweens above reach these methods through lambdas and do not depend on the registered
  // names.
  t.Method("ToScale", &MouseDaruma::ToScale)
      .Method("ToMove", &MouseDaruma::ToMove)
      .Method("GlideCallbackScale1", &MouseDaruma::GlideCallbackScale1)
      .Method("GlideCallbackScale2", &MouseDaruma::GlideCallbackScale2)
      .Method("GlideCallbackMove", &MouseDaruma::GlideCallbackMove);
}

}  // namespace ps

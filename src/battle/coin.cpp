#include "battle/coin.h"

#include <algorithm>
#include <string>

#include "battle/cat.h"
#include "battle/floating_text.h"
#include "battle/scene_links.h"
#include "core/params.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"

namespace ps {

float Coin::ScaleFor(int count) {
  // A value of 8 gives 1.32; the default 50 would give 3 and is capped at 2.5.
  return std::min(1.0f + static_cast<float>(count) / 25.0f, 2.5f);
}

void Coin::OnStart() {
  Object* model = object().Find("Coin");
  Renderer = model ? model->Get<MeshRenderer>() : nullptr;
  if (!Renderer) LogError("Coin: no renderer on the child 'Coin' of '" + object().Path() + "'");
  CatTransform = FindObject("Cat", "Coin");
  Cat = CatTransform ? CatTransform->Get<ps::Cat>() : nullptr;
  EffectPoint = object().Find("Particle");

  Transform& tr = transform();
  if (Object* cat = CatTransform.Get()) {
    tr.LookAt(cat->transform().Position());
    tr.Rotate(vec3(0, -15, 0));
  }
  if (auto* body = object().Get<Rigidbody>())
    body->AddForce(tr.Up() * 10.0f, ForceMode::VelocityChange);
  tr.SetLocalScale(vec3(ScaleFor(Count)));
  Params::SetTargetCount(Params::TargetCount + 1);
  StartRoutine(coroutineFadeOut());
}

void Coin::OnFrame() {
  if (Mode != ModeType::Normal) return;
  const float dt = world().DeltaTime();
  Transform& tr = transform();
  if (ps::Cat* cat = Cat.Get()) cat->ChechSpecialAttackDistance(tr.Position());
  // Saved before LookAt overwrites the rotation, so the spin continues from its own angle: at 180
  // degrees per second, 90 becomes 93.6 after 0.02 s.
  const float y = tr.LocalEulerAngles().y;
  if (Object* cat = CatTransform.Get()) {
    // The look only steers the move; the spin below sets the rotation that shows.
    tr.LookAt(cat->transform().Position());
    tr.Translate(vec3(0, 0, 2.0f * dt));
  }
  tr.SetLocalEulerAngles(vec3(0, y + dt * AngleSpeed, 0));
  if (DamageFlg) PickUp();
}

void Coin::PickUp() {
  DamageFlg = false;
  // Leaving Normal stops OnFrame, so the value is paid out once.
  Mode = ModeType::Damage;
  const vec3 at = transform().Position();
  if (auto* text = MakeFloatingText<CoinText>(CoinText2)) {
    text->CoinPosition = at + vec3(0, transform().LocalScale().y, 0);
    text->CoinCount = std::to_string(Count);
  }
  Params::AddCoinCount(Count);
  LeaveTargets();
  Object* point = EffectPoint.Get();
  CoinParticle.Instantiate(point ? point->transform().Position() : at, kIdentity);
  world().Destroy(&object());
}

void Coin::LeaveTargets() {
  // The flag makes a second call harmless, whichever ending comes first.
  if (DestroyFlg) return;
  DestroyFlg = true;
  Params::SetTargetCount(Params::TargetCount - 1);
}

Routine Coin::coroutineFadeOut() {
  co_await WaitSeconds(3);
  float a = 1;
  auto show = [this](float alpha) {
    // The renderer's own copy: other coins keep their look.
    if (MeshRenderer* r = Renderer.Get()) r->material().color.a = alpha;
  };
  show(a);
  co_await WaitSeconds(0.05);
  while (true) {
    // About 100 steps of 0.05 s, so the fade takes roughly 5 s. Mode stays Normal meanwhile, so a
    // fading coin can still be picked up.
    a -= 0.01f;
    if (a < 0) break;
    show(a);
    co_await WaitSeconds(0.05);
  }
  LeaveTargets();
  world().Destroy(&object());
}

void Coin::Describe(TypeBuilder<Coin>& t) {
  t.Field("CoinParticle", &Coin::CoinParticle)
      .Field("CoinText2", &Coin::CoinText2)
      .Field("Count", &Coin::Count)
      .Field("AngleSpeed", &Coin::AngleSpeed);
}

}  // namespace ps

#pragma once
// A coin a defeated enemy leaves behind. It pops up, homes slowly towards the cat while
// spinning and is picked up when the cat's body touches it; left lying it fades after 3 s and
// vanishes. While it exists it counts as a live target, and it stops counting exactly once.
//
// Dropping one (an enemy's death): copy the coin template at the drop point and set its
// value before its first frame:
//     Object* o = Instantiate(coin_template, nullptr);  // e.g. "Prefabs/Game/Coin"
//     o->transform().SetPosition(at);
//     o->Get<Coin>()->Count = 8;
// Everything else (facing the cat, the pop-up, its size, the target count) happens in the
// coin's start step. The cat's contact handler sets `DamageFlg` on the touched coin.
#include <string>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/routine.h"

namespace ps {

class Cat;
class MeshRenderer;

class Coin : public Component {
 public:
  enum class ModeType { Normal = 0, Damage = 1 };

  Handle<MeshRenderer> Renderer;  // child "Coin": its own material fades
  Handle<Object> CatTransform;    // the scene object "Cat": where it homes to
  Handle<ps::Cat> Cat;            // and where it offers itself as a lock-on target
  TemplateRef CoinParticle;       // the pick-up effect
  TemplateRef CoinText2;          // the floating text of its value
  Handle<Object> EffectPoint;     // child "Particle": where the pick-up effect appears
  ModeType Mode = ModeType::Normal;
  int Count = 50;
  float AngleSpeed = 180;  // degrees per second
  bool DamageFlg = false;  // the cat has touched it
  bool DestroyFlg = false;  // it has taken itself out of the target count

  void OnStart() override;
  void OnFrame() override;
  Routine coroutineFadeOut();
  static void Describe(TypeBuilder<Coin>& t);

  // Its drawn size for a value: 1 + value / 25, at most 2.5.
  static float ScaleFor(int count);

 private:
  void PickUp();
  // Lowers the target count unless this coin already did.
  void LeaveTargets();
};

}  // namespace ps

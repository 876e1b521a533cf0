#pragma once
// The daruma tower (templates "Prefabs/Enemy/MouseDarumaS", "...M", "...L"): five painted
// blocks stacked under a mouse head, standing where it appeared and turning to face the cat.
// Each block has its own hit points; when they are gone the block is knocked out from the
// bottom and the stack drops by one, the next block fresh. When the head's points are gone
// the tower falls: a separate head is flung up and away spinning, and a coin drops. The cat
// hits it through the stack child "MouseDarumaMain"; touching it does not hurt.
#include <array>

#include "enemies/enemy.h"

namespace ps {

class MouseDaruma : public Enemy {
 public:
  using ModeType = EnemyModeType;
  static constexpr int kBlockCount = 5;

  // PowerValue is that of one block, Power what is left in the current one. Its rig's body
  // is the damage model's, the renderer the head's (the only material swapped), "Particle"
  // the root's; the fall has an anchor of its own.
  Handle<Object> FallAnchor;  // "MouseDarumaDamage/Particle": the fall's effects and the coin
  MaterialPtr Material;       // the head while not damaged
  MaterialPtr MaterialD;      // the head after a hit, until its squash or drop ends
  TemplateRef SmokeParticle;      // half way to the cat at every hit it stands
  TemplateRef TornadoParticle;    // under the fall anchor at the fall
  TemplateRef RingParticle;       // under "Particle" at every hit it stands
  TemplateRef SparkleParticle;    // under the fall anchor at the fall
  TemplateRef InitSmokeParticle;  // where it appears
  Handle<Object> Stack;  // "MouseDarumaMain"
  // [0] the head, [1..4] "mouse_daruma_body00".."03"; blocks[PowerCnt - 1] is the current one.
  std::array<Handle<Object>, kBlockCount> Blocks;
  Handle<Object> DamageModel;  // "MouseDarumaDamage", shown in place of the stack at the fall
  ModeType Mode = ModeType::Normal;
  // Fixed by the class; scaled by Size at the start step.
  int Coin = 5;
  int PowerCnt = kBlockCount;
  bool MoveNow = false;  // the stack is dropping after a knock-out

  MouseDaruma() : Enemy(6, 6) {}
  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  void OnStart() override;
  void OnFrame() override;
  Routine coroutineDamage();
  // The squash of the current block: (v, v, its own z) for a body block, (v, v, v) the head.
  void ToScale(float value);
  // The stack's local height.
  void ToMove(float value);
  void GlideCallbackScale1();
  void GlideCallbackScale2();
  void GlideCallbackMove();
  static void Describe(TypeBuilder<MouseDaruma>& t);

 private:
  Object* Current() const;
  // What every hit ends with, at once: the head's damage colour and sound, then the health
  // bar, smoke and ring while it stands (and its hit ends), or the start of its fall.
  void Closing();
};

}  // namespace ps

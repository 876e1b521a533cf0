#pragma once
// The fat boss (templates "Prefabs/Enemy/MouseFatS", "...M", "...L") and its shock wave
// (template "Prefabs/Enemy/MouseFatAttack"). It waddles at the cat, yawns now and then, and
// when the cat is in front of it, even from a fair way off, it jumps and sends out eight
// shock waves in a star, each flying straight on at a fixed height until it meets the cat,
// a wall or some other obstacle. While it lives the boss music plays.
#include "enemies/boss_pattern.h"

namespace ps {

class MouseFat : public Boss {
 public:
  static constexpr int kWaves = 8;

  TemplateRef AttckPrefab;   // the shock wave
  Handle<Object> last_wave;  // the last shock wave made
  // Its AttckParticle comes under "Particle" with the waves; it has no attack volume: the
  // waves are its weapon.

  MouseFat();
  Routine coroutineAttackEffect() override;
  static void Describe(TypeBuilder<MouseFat>& t);

 private:
  void SendWaves();
};

// A shock wave: it flies along its heading at MoveSpeed, keeping its height, until a
// trigger contact ends it: the cat (which it hits), a wall, a coin, a stone, an enemy
// object, or an enemy other than a fat boss. Nothing else stops it, and it has no time
// limit; the rooms are walled.
class MouseFatAttack : public Component {
 public:
  TemplateRef SmokeParticle;  // left where it ends
  TemplateRef RingParticle;   // left where it ends
  float MoveSpeed = 15;
  Handle<ps::SoundController> SoundController;

  void OnCreate() override;
  void OnFrame() override;
  void OnTriggerEnter(Collider& other) override;
  Routine coroutineDestroy();
  static void Describe(TypeBuilder<MouseFatAttack>& t);

 private:
  void End();
  bool ended_ = false;  // a wave ends once, even when two contacts come in one step
};

}  // namespace ps

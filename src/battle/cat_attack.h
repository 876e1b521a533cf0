#pragma once
// The cat's hit volumes and its top sensor. Each sits on a trigger object of the cat that the
// cat switches on and off; an enemy (see enemy_hit.h) entering a volume while it is on is hit
// once per entry.
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"

namespace ps {

class Cat;

// A paw hit: the entered enemy's DamageFlg becomes 1.
class CatAttack : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

// A special-attack hit: the entered enemy's DamageFlg becomes 2.
class CatAttackSpecial : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

// On a trigger right under the cat's object: tells the cat that an enemy is above it, so that
// a paw attack goes upwards. It is heard only in physics steps (a fixed 60 a second), so the
// cat holds what the last step saw until the next one, however many frames come between.
class CatAttackTopSensor : public Component {
 public:
  Handle<ps::Cat> Cat;  // the parent's, taken at creation

  // The number of physics steps the world has run.
  static int PhysicsSteps(const World& world);

  void OnCreate() override;
  void OnTriggerEnter(Collider& other) override { Sense(other); }
  void OnTriggerStay(Collider& other) override { Sense(other); }

 private:
  void Sense(Collider& other);
};

}  // namespace ps

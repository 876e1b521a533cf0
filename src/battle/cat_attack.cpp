#include "battle/cat_attack.h"

#include "battle/cat.h"
#include "battle/enemy_hit.h"
#include "platform/physics/physics.h"

namespace ps {

void CatAttack::OnTriggerEnter(Collider& other) {
  if (EnemyHitTarget* enemy = FindHitTarget(other.object())) enemy->DamageFlg = 1;
}

void CatAttackSpecial::OnTriggerEnter(Collider& other) {
  if (EnemyHitTarget* enemy = FindHitTarget(other.object())) enemy->DamageFlg = 2;
}

void CatAttackTopSensor::OnCreate() {
  if (Object* parent = object().Parent()) Cat = Handle<ps::Cat>(parent->Get<ps::Cat>());
}

int CatAttackTopSensor::PhysicsSteps(const World& world) {
  const PhysicsSystem* physics = world.GetSystem<PhysicsSystem>();
  return physics ? physics->StepCount() : 0;
}

void CatAttackTopSensor::Sense(Collider& other) {
  if (ps::Cat* cat = Cat.Get(); cat && FindEnemyName(other.object().Name())) {
    cat->CatAttackTopSensor = true;
    cat->CatAttackTopSensorStep = PhysicsSteps(world());
  }
}

}  // namespace ps

#pragma once
// How the cat and the enemies hurt each other without calling each other.
//
// For the enemy classes (src/enemies/):
// - Every enemy class the cat can hit (MouseZaco, MouseBall, MouseBallZaco, MouseBalloonZaco,
//   MouseHopingZaco, MouseBird, MousePunching, MouseBox, MouseDaruma, MouseTrain, MouseSlim,
//   MouseRobot, MouseFat, Stone) derives from EnemyHitTarget besides Component (through
//   the enemies' base class Enemy) and says when it is in its Damage mode:
//
//     bool InDamageMode() const override { return Mode == ModeType::Damage; }
//
//   and is registered under its class name (r.AddComponent<MouseZaco>("MouseZaco")), because
//   the name table below names the component by that registered name.
// - The cat's hit volumes write DamageFlg: 1 for a paw hit (CatAttack), 2 for the special
//   attack (CatAttackSpecial). The enemy takes it in its own next frame step and sets it
//   back to 0 when its damage routine ends. A later write overwrites an earlier one.
// - The cat reads InDamageMode() when its body touches an enemy whose body hurts: an enemy
//   in its Damage mode is harmless.
// - An enemy's object name decides whether it can be hit: the prefix of its row of the table
//   followed by one size letter "S", "M" or "L", optionally followed once by "(Clone)"
//   ("MouseZacoS", "MouseBoxMS(Clone)", "StoneCL"). The component sits on the object of the
//   touched collider, except for "MouseDarumaMain" (exactly that name), whose MouseDaruma sits
//   on the parent object. Other names (the box mouse, the train base, bombs, blasts, the
//   bosses' attack parts) are never hit.
// - Lock-on offers go to Cat::ChechSpecialAttackDistance (battle/cat.h); the enemies' attack
//   volumes set Cat::DamageFlg = 1 on the Cat component of a collider tagged "Cat"; Cat::Mode
//   tells whether the cat is hurt (Cat::ModeType::Damage).
#include <span>
#include <string_view>

namespace ps {

class Object;

// The part of an enemy component that the cat's side writes and reads.
class EnemyHitTarget {
 public:
  virtual ~EnemyHitTarget() = default;
  // 0 no pending hit, 1 paw hit, 2 special-attack hit.
  int DamageFlg = 0;
  // Whether the enemy is in its Damage mode now.
  virtual bool InDamageMode() const = 0;
};

// One row of the enemy name table.
struct EnemyName {
  std::string_view prefix;     // the object name without size letter and "(Clone)"
  std::string_view component;  // registered type name of the component written
  bool sized = true;           // false: the name stands alone, without size or "(Clone)"
  bool on_parent = false;      // the component sits on the parent object
  bool body_hurts = false;     // touching its "Enemy" collider hurts the cat
};

// The whole table, in a fixed order.
std::span<const EnemyName> EnemyNameTable();
// The row an object name falls under, or nullptr when the name is not hittable.
const EnemyName* FindEnemyName(std::string_view object_name);

// The enemy a hit on this collider object writes to: the component its name names, on the
// object or (for "MouseDarumaMain") its parent. Nullptr for a name outside the table; a
// name in the table without its component is a template fault, logged.
EnemyHitTarget* FindHitTarget(Object& collider_object);
// The same, only for names whose body hurts the cat on touch.
EnemyHitTarget* FindBodyHurtTarget(Object& collider_object);

}  // namespace ps

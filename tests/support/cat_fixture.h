#pragma once
// A battle cat for tests: the cat's object as its template builds it, around a small
// stand-in model (every part the dressing looks up, every clip with the length and loop of
// the real one), and the scene objects it finds: the attack button, both gauges, camera,
// lock-on marker, sound player and a floor.
#include <functional>
#include <string>

#include "battle/cat.h"
#include "battle/enemy_hit.h"
#include "battle/joybutton.h"
#include "core/params.h"
#include "enemies/mouse_box.h"
#include "enemies/mouse_daruma.h"
#include "enemies/mouse_fat.h"
#include "enemies/mouse_punching.h"
#include "enemies/mouse_train.h"
#include "enemies/mouse_zaco.h"
#include "enemies/stone.h"
#include "support/harness.h"
#include "support/json_fwd.h"

namespace ps::test {

// The stand-in model (named "Cat.001").
Json FixtureCatModel();
// The cat's object: body, hit volumes, top sensor and the stand-in model. Its materials are
// inline, each with a colour of its own.
Json FixtureCat();
// Everything but the cat.
void BuildCatSurroundings(Harness& h);

struct CatRig {
  Cat* cat = nullptr;
  Joybutton* button = nullptr;
  Animation* anim = nullptr;
  Object* Part(const std::string& name) const;  // "Cat.001/" + name
  bool Playing(int column) const;
};
// The surroundings, then the cat built from `cat` (FixtureCat() unless given).
CatRig BuildCatRig(Harness& h, const Json& cat);
CatRig BuildCatRig(Harness& h);

// The volume objects' names, in the order the cat holds them.
inline constexpr const char* kCatVolumes[] = {"CatAttackForword", "CatAttackTop",
                                              "CatAttackSpecial", "CatAttackCyclone"};

// What a stand-in stands on for a kind whose class is not built yet.
class EnemyStandInBase : public Component, public EnemyHitTarget {};
// The class a stand-in of each kind derives from: the kind's own class once it exists (so
// that the enemy name table, which asks for that class, finds the stand-in), else the bare
// base. The order is that of kFixtureEnemyNames below.
template <int Kind>
struct StandInFor {
  using type = EnemyStandInBase;
};
template <>
struct StandInFor<0> {
  using type = MouseZaco;
};
template <>
struct StandInFor<1> {
  using type = MouseBox;
};
template <>
struct StandInFor<2> {
  using type = Stone;
};
template <>
struct StandInFor<3> {
  using type = MouseDaruma;
};
template <>
struct StandInFor<4> {
  using type = MousePunching;
};
template <>
struct StandInFor<5> {
  using type = MouseTrain;
};
template <>
struct StandInFor<6> {
  using type = MouseFat;
};

// A stand-in enemy: takes the flag in its frame step as an enemy's intake does (a paw hit
// counts into the combo), and can be put in its Damage mode. It does nothing else: a stand-in
// for a built kind neither walks nor counts as a target.
template <int Kind>
class FixtureEnemy : public StandInFor<Kind>::type {
 public:
  bool damage_mode = false;
  int paw_hits = 0, special_hits = 0;
  bool InDamageMode() const override { return damage_mode; }
  void OnStart() override {}
  void OnFrame() override {
    int& flag = this->DamageFlg;
    if (flag == 1) {
      ++paw_hits;
      ++Params::ComboCheckCount;
    } else if (flag == 2) {
      ++special_hits;
    }
    flag = 0;
  }
};
// Registers stand-ins for the enemy classes "MouseZaco", "MouseBox", "Stone", "MouseDaruma",
// "MousePunching", "MouseTrain" and "MouseFat": under the class name while the class is not
// built, else as "Fixture" + the class name, derived from it.
void RegisterFixtureEnemies(Registry& r);
// The registered type name of the stand-in for an enemy class name ("MouseZaco" gives
// "FixtureMouseZaco"); other names as they are.
std::string StandInType(const std::string& component);
// A harness with the stand-ins registered, and the test's own types after them.
HarnessOptions WithFixtureEnemies(std::function<void(Registry&)> more = {});
// An object named `name` at `position` with a static box collider (tag `tag`) and, unless
// `component` is empty, the stand-in for that enemy class.
Object* BuildFixtureEnemy(Harness& h, const std::string& name, const std::string& component,
                          vec3 position, const std::string& tag = "Enemy", Object* parent = nullptr);
// The stand-in's hit counts, whatever its kind.
struct EnemyHits {
  int paw = 0, special = 0;
};
EnemyHits HitsOf(Object& enemy);
void SetDamageMode(Object& enemy, bool on);

}  // namespace ps::test

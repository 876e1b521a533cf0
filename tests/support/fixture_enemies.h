#pragma once
// Enemies for tests, in two forms:
// - targets: a template of the enemy's name whose FixtureTarget counts itself into the
//   stage's targets when it starts and leaves when the test knocks it out (a stage built with
//   them plays without any real enemy);
// - stand-ins: a kind's own class that takes the flag an enemy's intake takes and does
//   nothing else (the cat's hits land on them as on the real kind).
#include <functional>
#include <string>
#include <vector>

#include "core/params.h"
#include "enemies/mouse_box.h"
#include "enemies/mouse_daruma.h"
#include "enemies/mouse_fat.h"
#include "enemies/mouse_punching.h"
#include "enemies/mouse_train.h"
#include "enemies/mouse_zaco.h"
#include "enemies/stone.h"
#include "platform/scene/reflect.h"
#include "support/harness.h"
#include "support/json_fwd.h"

namespace ps::test {

class FixtureTarget : public Component {
 public:
  // Every fixture target of the running test, in creation order.
  static std::vector<Handle<FixtureTarget>>& All() {
    static std::vector<Handle<FixtureTarget>> all;
    return all;
  }
  bool counted = false;
  void OnCreate() override { All().emplace_back(this); }
  void OnStart() override {
    Params::SetTargetCount(Params::TargetCount + 1);
    counted = true;
  }
  void Knock() {
    if (!counted) return;
    counted = false;
    Params::SetTargetCount(Params::TargetCount - 1);
    world().Destroy(&object());
  }
};

// A target's template: its name is the enemy's, as the real ones are.
Json FixtureTargetTemplate(const std::string& name);

// A stand-in of the kind `Kind`: takes the flag in its frame step as an enemy's intake does
// (a paw hit counts into the combo), and can be put in its Damage mode. It neither walks nor
// counts as a target. Derived from the kind, so that the enemy name table, which asks for
// that class, finds it.
template <typename Kind>
class FixtureEnemy : public Kind {
 public:
  using KindType = Kind;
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

// Registers "FixtureTarget" and the stand-ins "FixtureMouseZaco", "FixtureMouseBox",
// "FixtureStone", "FixtureMouseDaruma", "FixtureMousePunching", "FixtureMouseTrain" and
// "FixtureMouseFat", each derived from its kind.
void RegisterFixtureEnemies(Registry& r);
// The registered type name of the stand-in for a kind's class name ("MouseZaco" gives
// "FixtureMouseZaco"); other names as they are.
std::string StandInType(const std::string& component);
// A harness with the fixture enemies registered, and the test's own types after them.
HarnessOptions WithFixtureEnemies(std::function<void(Registry&)> more = {});
// An object named `name` at `position` with a static box collider (tag `tag`) and, unless
// `component` is empty, the stand-in for that kind's class.
Object* BuildFixtureEnemy(Harness& h, const std::string& name, const std::string& component,
                          vec3 position, const std::string& tag = "Enemy",
                          Object* parent = nullptr);
// The stand-in's hit counts, whatever its kind.
struct EnemyHits {
  int paw = 0, special = 0;
};
EnemyHits HitsOf(Object& enemy);
void SetDamageMode(Object& enemy, bool on);

}  // namespace ps::test

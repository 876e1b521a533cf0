#pragma once
// A battle cat for tests: the cat's object as its template builds it, around a small
// stand-in model (every part the dressing looks up, every clip with the length and loop of
// the real one), and the scene objects it finds: the attack button, both gauges, camera,
// lock-on marker, sound player and a floor.
#include <string>

#include "battle/cat.h"
#include "battle/joybutton.h"
#include "support/fixture_enemies.h"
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

}  // namespace ps::test

#pragma once
// The game scene "Game" of stage 0 for tests of enemies, with fresh game state: the real cat,
// health bar, canvas and sounds, but with the stage's own waves left empty, so that the only
// enemies are the ones the test puts down. The first room's floor spans x -15..15 and
// z -10..10; the cat stands at (-10, 0, 0) facing +z.
#include <string>
#include <string_view>

#include "battle/cat.h"
#include "battle/ui_game.h"
#include "support/harness.h"

namespace ps::test {

// Empties the waves of every room of the loaded game scene, so that the only enemies are
// the ones a test puts down.
void ClearWaves(World& world);

class EnemyBattle {
 public:
  explicit EnemyBattle(HarnessOptions options = {});
  ~EnemyBattle();

  // A copy of "Prefabs/Enemy/<name>" at a point, as a wave makes it (unrotated, at the top
  // of the scene). Its start step runs in the next frame.
  Object* Spawn(std::string_view name, const vec3& at);
  template <typename T>
  T* Spawn(std::string_view name, const vec3& at) {
    Object* o = Spawn(name, at);
    return o ? o->Get<T>() : nullptr;
  }

  ps::Cat& cat() const { return *cat_; }
  // Puts the cat at a point of the floor, facing the yaw given (degrees, 0 is +z).
  void PlaceCat(const vec3& at, float yaw = 0);
  // One press of the attack button: held in the next frame, released in the one after; the
  // cat throws its paw in the frame after the press. Steps those two frames.
  void Press();
  // The number of active objects of that name.
  int Count(std::string_view name);

  Harness h;

 private:
  ps::Cat* cat_ = nullptr;
};

}  // namespace ps::test

/*
 * Gives the shared boss steps their mode names, in enum order, and the test that lets an attack
 * begin.
 */
#include "enemies/boss_pattern.h"

namespace ps {

const std::vector<std::string>* EnumNames<BossModeType>::Names() {
  static const std::vector<std::string> names{"Normal", "Damage", "Attack", "Walk", "Dance"};
  return &names;
}

bool BossAttackTest(const Transform& boss, const vec3& cat_position, const Cat* cat,
                    float attack_distance) {
  if (!cat || cat->Mode == Cat::ModeType::Damage) return false;
  const vec3 to_cat = cat_position - boss.Position();
  if (glm::length(to_cat) >= attack_distance) return false;
  const float towards = EulerAngles(LookRotation(to_cat, vec3(0, 1, 0), boss.Rotation())).y;
  // Heading 30 with the cat at 45 gives 15, which passes; exactly 20 does not.
  const float d = towards - boss.EulerAnglesWorld().y;
  return -20 < d && d < 20;
}

}  // namespace ps

/*
 * Turns the name of a touched object into the enemy component that a hit writes to. FindHitTarget
 * and FindBodyHurtTarget look the name up with FindEnemyName, and TargetOf then searches the
 * object or its parent for the component the row names. A name outside the table gives nullptr
 * silently, while a listed name without its component is logged.
 */
#include "battle/enemy_hit.h"

#include <array>
#include <string>

#include "platform/base/log.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace ps {

namespace {

// Columns are prefix, component, sized, on_parent, body_hurts. Prefixes are compared whole, so
// "MouseBall" doesn't catch "MouseBallZacoS" and the order of rows doesn't matter.
constexpr std::array<EnemyName, 18> kTable{{
    {"MouseZaco", "MouseZaco", true, false, true},
    {"MouseBall", "MouseBall", true, false, true},
    {"MouseBallZaco", "MouseBallZaco", true, false, true},
    {"MouseBalloonZaco", "MouseBalloonZaco", true, false, true},
    {"MouseHopingZaco", "MouseHopingZaco", true, false, true},
    {"MouseBird", "MouseBird", true, false, true},
    {"MousePunching", "MousePunching", true, false, false},
    {"MouseBoxM", "MouseBox", true, false, false},
    {"MouseBoxS", "MouseBox", true, false, false},
    {"MouseTrain", "MouseTrain", true, false, true},
    {"MouseSlim", "MouseSlim", true, false, true},
    {"MouseRobot", "MouseRobot", true, false, true},
    {"MouseFat", "MouseFat", true, false, true},
    {"StoneA", "Stone", true, false, false},
    {"StoneB", "Stone", true, false, false},
    {"StoneC", "Stone", true, false, false},
    {"StoneD", "Stone", true, false, false},
    {"MouseDarumaMain", "MouseDaruma", false, true, false},
}};

constexpr std::string_view kCloneSuffix = "(Clone)";

bool IsSizeLetter(char c) { return c == 'S' || c == 'M' || c == 'L'; }

EnemyHitTarget* TargetOf(Object& collider_object, const EnemyName& row) {
  Object* holder = row.on_parent ? collider_object.Parent() : &collider_object;
  // The registered type selects the component; the dynamic_cast is still needed to cross from
  // Component to EnemyHitTarget, a separate base class.
  const TypeInfo* type = collider_object.world().GetRegistry().Find(row.component);
  if (holder && type)
    for (auto& c : holder->Components())
      if (!c->IsDestroyed() && c->Type() && c->Type()->IsA(type))
        if (auto* target = dynamic_cast<EnemyHitTarget*>(c.get())) return target;
  LogError("'" + collider_object.Path() + "' is named as an enemy but carries no " +
           std::string(row.component) + (row.on_parent ? " on its parent" : ""));
  return nullptr;
}

}  // namespace

std::span<const EnemyName> EnemyNameTable() { return kTable; }

// Names that stand alone are tried before anything is cut off, so "MouseDarumaMain(Clone)" finds
// no row. "MouseBoxMS(Clone)" loses "(Clone)", then "S", and matches "MouseBoxM"; a bare
// "MouseBoxM" loses its "M" as the size and matches nothing.
const EnemyName* FindEnemyName(std::string_view name) {
  for (const EnemyName& row : kTable)
    if (!row.sized && name == row.prefix) return &row;
  if (name.ends_with(kCloneSuffix)) name.remove_suffix(kCloneSuffix.size());
  if (name.empty() || !IsSizeLetter(name.back())) return nullptr;
  name.remove_suffix(1);
  for (const EnemyName& row : kTable)
    if (row.sized && name == row.prefix) return &row;
  return nullptr;
}

EnemyHitTarget* FindHitTarget(Object& collider_object) {
  const EnemyName* row = FindEnemyName(collider_object.Name());
  return row ? TargetOf(collider_object, *row) : nullptr;
}

EnemyHitTarget* FindBodyHurtTarget(Object& collider_object) {
  const EnemyName* row = FindEnemyName(collider_object.Name());
  // body_hurts is tested first, so touching a harmless enemy neither searches for its component
  // nor logs.
  return row && row->body_hurts ? TargetOf(collider_object, *row) : nullptr;
}

}  // namespace ps

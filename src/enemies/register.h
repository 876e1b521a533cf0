#pragma once
// The enemies module: the mice and the bosses of each kind and size, their weapons and
// the objects they throw.
//
// May use battle/, core/ and the engine; nothing else builds on it.
//
// A kind is one component class derived from Enemy (enemy.h), Walker (walker.h) or Boss
// (boss_pattern.h), holding its own fields and steps, registered here under its class name, and its
// three templates "Prefabs/Enemy/<class><S|M|L>" whose root carries that name and the tag
// "Enemy". tests/support/enemy_battle.h plays one against the real cat; once a kind exists,
// the cat tests' stand-in for it derives from it (tests/support/cat_fixture.h, StandInFor).
#include "platform/scene/registry.h"

namespace ps {

void RegisterEnemies(Registry& registry);

}  // namespace ps

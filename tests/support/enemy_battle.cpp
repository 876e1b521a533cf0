/*
 * Loads the game scene on fresh state, empties its waves and gives tests the means to place
 * enemies, move the cat and attack. The waves are cleared right after loading, before any frame is
 * stepped, so none of them can start. Spawned enemies belong to the harness's world.
 */
#include "support/enemy_battle.h"

#include "battle/room_switch.h"
#include "core/params.h"
#include "platform/io/prefs.h"
#include "platform/scene/assets.h"

namespace ps::test {

namespace {

// Called in the initialiser of h, so that the statics and saved keys are reset before the harness
// and its world exist.
HarnessOptions Fresh(HarnessOptions options) {
  ResetStatics();
  Prefs::DeleteAll();
  return options;
}

}  // namespace

void ClearWaves(World& world) {
  Object* o = world.FindByName("UiGame");
  auto* game = o ? o->Get<UiGame>() : nullptr;
  if (!game) return;
  for (const Handle<Object>& room : game->Rooms)
    if (Object* r = room.Get())
      if (Object* p = r->Find("EnemyPoint"))
        if (auto* waves = p->Get<EnemyPoint>())
          waves->EnemyStartPrefabA = waves->EnemyStartPrefabB = waves->EnemyStartPrefabC = {};
}

EnemyBattle::EnemyBattle(HarnessOptions options) : h(Fresh(std::move(options))) {
  Params::StageNo = 0;
  Params::isStageRnd = false;
  h.LoadScene("Game");
  ClearWaves(h.world());
  cat_ = h.Get<ps::Cat>("Cat");
  EXPECT_NE(cat_, nullptr) << "the game scene has its cat";
}

// The time scale is set through a static call, not on this world, so a test that changed it would
// otherwise hand its value on.
EnemyBattle::~EnemyBattle() { World::SetTimeScale(1); }

Object* EnemyBattle::Spawn(std::string_view name, const vec3& at) {
  Object* o = Assets::Instantiate(h.world(), "Prefabs/Enemy/" + std::string(name), at, kIdentity);
  EXPECT_NE(o, nullptr) << name;
  return o;
}

void EnemyBattle::PlaceCat(const vec3& at, float yaw) {
  Transform& t = cat_->transform();
  t.SetPosition(at);
  t.SetEulerAngles(vec3(0, yaw, 0));
}

void EnemyBattle::Press() {
  h.SetAttackHeld(true);
  h.Step();
  h.SetAttackHeld(false);
  h.Step();
}

int EnemyBattle::Count(std::string_view name) {
  int n = 0;
  // An object under an inactive parent is not counted, even if it is active itself.
  for (Object* o : h.world().AllObjects())
    if (!o->IsDestroyed() && o->ActiveInHierarchy() && o->Name() == name) ++n;
  return n;
}

}  // namespace ps::test

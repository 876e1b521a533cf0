#pragma once
// The game scene "Game" played headless with fixture targets: every enemy template the stage
// build looks for ("Prefabs/Enemy/MouseZacoS" ...) is a FixtureTarget of its name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "platform/scene/json.h"
#include "support/asset_overlay.h"
#include "support/fixture_enemies.h"
#include "support/harness.h"

namespace ps::test {

class GameScene {
  AssetOverlay overlay_;  // first: it outlives the harness

 public:
  // with_enemies: every one of the 42 enemy templates exists as a fixture; else none does.
  explicit GameScene(bool with_enemies = true) {
    FixtureTarget::All().clear();
    for (std::string_view name : UiGame::EnemyTemplateNames()) {
      const std::string path = "Prefabs/Enemy/" + std::string(name);
      if (with_enemies)
        overlay_.AddTemplate(path, FixtureTargetTemplate(std::string(name)));
      else
        overlay_.Hide(path);
    }
    h = std::make_unique<Harness>(
        HarnessOptions{.assets_dir = overlay_.dir(), .test_types = RegisterFixtureEnemies});
  }
  // Loads "Game" for a chosen stage (the title's hand-over in Params).
  void Load(int stage, bool daily = false) {
    Params::StageNo = stage;
    Params::isStageRnd = daily;
    h->LoadScene("Game");
    game = h->Get<UiGame>("UiGame");
    ASSERT_NE(game, nullptr);
  }
  Object* Room(int i) const {
    return i < static_cast<int>(game->Rooms.size()) ? game->Rooms[i].Get() : nullptr;
  }
  RoomSwitch* Switch(int i) const {
    Object* r = Room(i);
    Object* s = r ? r->Find("RoomSwitch") : nullptr;
    return s ? s->Get<RoomSwitch>() : nullptr;
  }
  EnemyPoint* Points(int i) const {
    Object* r = Room(i);
    Object* p = r ? r->Find("EnemyPoint") : nullptr;
    return p ? p->Get<EnemyPoint>() : nullptr;
  }
  Object* Cat() const { return h->Find("Cat"); }
  // Puts the cat at a point of the world, standing on the floor.
  void PlaceCat(float x, float z = 0) { Cat()->transform().SetPosition(vec3(x, 0.05f, z)); }
  std::vector<FixtureTarget*> Targets() const {
    std::vector<FixtureTarget*> out;
    auto& all = FixtureTarget::All();
    std::erase_if(all, [](const Handle<FixtureTarget>& t) { return !t; });
    for (const auto& t : all)
      if (t->counted) out.push_back(t.Get());
    return out;
  }
  void KnockAll() {
    for (FixtureTarget* t : Targets()) t->Knock();
  }

  std::unique_ptr<Harness> h;
  UiGame* game = nullptr;
};

}  // namespace ps::test

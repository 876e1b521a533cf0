// Boxes and the box mouse in the game scene: the shared colour rotation, the squash and the
// hits it drops, the break that releases the content once, in the same step as the box
// leaves the targets, so that a room never sees the count at 0 meanwhile, and the box mouse
// that hops out, pays its coin and goes.
#include "enemies/mouse_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/coin.h"
#include "battle/enemy_hit.h"
#include "battle/enemy_power.h"
#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "enemies/stone.h"
#include "platform/anim/tween.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

class MouseBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { b.PlaceCat({-10, 0, 0}, 90); }

  MouseBox* Spawn(const char* name, const vec3& at = {4, 0, 0}) {
    MouseBox* box = b.Spawn<MouseBox>(name, at);
    b.h.StepSeconds(0.85);  // the pop-in
    return box;
  }
  const Material* Colour(const MouseBox& box) const {
    return box.object().Find("mouse_box_001")->Get<MeshRenderer>()->SharedMaterial().get();
  }
  float BodyScale(const MouseBox& box) const {
    return box.object().Find("mouse_box")->transform().LocalScale().x;
  }
  template <typename T>
  std::vector<T*> All() {
    std::vector<T*> out;
    for (Object* o : b.h.world().AllObjects())
      if (!o->IsDestroyed())
        if (T* t = o->Get<T>()) out.push_back(t);
    return out;
  }

  test::EnemyBattle b;
};

// Each box takes the next colour of one rotation that runs on across boxes and stages.
TEST_F(MouseBoxTest, ColoursRunOnAcrossBoxes) {
  const char* const names[] = {"MouseBoxMS", "MouseBoxMM", "MouseBoxML",
                               "MouseBoxSS", "MouseBoxSM", "MouseBoxSL"};
  Params::BoxColor = 2;  // what the last stage left
  std::vector<MouseBox*> boxes;
  float z = -7.5f;
  for (const char* name : names) {
    boxes.push_back(b.Spawn<MouseBox>(name, {6, 0, z}));
    z += 3;
  }
  b.h.StepSeconds(0.85);
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const MouseBox& box = *boxes[i];
    EXPECT_EQ(Colour(box), box.MaterialC[(2 + i) % 4].get()) << "the next colour of the rotation";
    EXPECT_TRUE(box.rig.Playing("item_rotation"));
    EXPECT_EQ(box.transform().EulerAnglesWorld(), vec3(0)) << "it never turns to the cat";
  }
  EXPECT_EQ(Colour(*boxes[4]), Colour(*boxes[0])) << "the fifth box has the first one's colour";
  EXPECT_EQ(Params::BoxColor, 0);
  EXPECT_EQ(Params::TargetCount, 6);
  EXPECT_TRUE(b.cat().SpecialAttackTarget);
}

// A hit it survives: its sound, the bar, the smoke half way to the cat, the ring, and the
// squash of its body 1.1 -> 1.15 -> 1.0; a hit in the next 0.1 s is lost, also for the combo.
TEST_F(MouseBoxTest, SquashesAndDropsHitsForATenthOfASecond) {
  MouseBox* box = Spawn("MouseBoxMM");
  EnemyPower* bar = b.h.Get<EnemyPower>("EnemyPower");
  box->DamageFlg = 1;
  b.h.Step();
  EXPECT_EQ(box->Power, 31);
  EXPECT_EQ(box->Mode, MouseBox::ModeType::Damage);
  EXPECT_EQ(Params::ComboCheckCount, 1);
  EXPECT_EQ(b.h.OneShots("se_box_damage"), 1);
  EXPECT_TRUE(bar->Enable);
  EXPECT_EQ(bar->Offset, vec3(0, 2.5f, 0));
  EXPECT_NE(box->object().Find("Particle/RingParticle(Clone)"), nullptr);
  Object* smoke = b.h.world().FindByName("SmokeParticle(Clone)");
  ASSERT_NE(smoke, nullptr);
  EXPECT_NEAR(smoke->transform().Position().x, -3, 0.05f) << "half way between box and cat";
  EXPECT_NEAR(smoke->transform().Position().y, 1, 0.05f);
  float top = 0;
  for (int i = 0; i < 5; ++i) {
    box->DamageFlg = 2;
    b.h.Step();
    top = std::max(top, BodyScale(*box));
  }
  EXPECT_EQ(box->Power, 31) << "hits in its 0.1 s are lost";
  EXPECT_EQ(Params::ComboCheckCount, 1);
  EXPECT_GT(top, 1.1f);
  EXPECT_LE(top, 1.15f + 1e-4f);
  b.h.Step(2);
  EXPECT_EQ(box->Mode, MouseBox::ModeType::Normal);
  EXPECT_EQ(box->DamageFlg, 0);
  b.h.StepSeconds(0.2);
  EXPECT_FLOAT_EQ(BodyScale(*box), 1.0f) << "the squash ends at rest";
  box->DamageFlg = 1;
  b.h.Step();
  EXPECT_EQ(box->Power, 30);
}

// A hit during the pop-in stops it: the box stays at the size it had reached.
TEST_F(MouseBoxTest, AHitDuringThePopInFreezesItsSize) {
  MouseBox* box = b.Spawn<MouseBox>("MouseBoxSL", {4, 0, 0});
  b.h.StepSeconds(0.2);
  box->DamageFlg = 1;
  b.h.Step();
  const vec3 frozen = box->transform().LocalScale();
  EXPECT_GT(frozen.x, 0.1f);
  EXPECT_LT(frozen.x, 1.5f);
  b.h.StepSeconds(1);
  EXPECT_EQ(box->transform().LocalScale(), frozen);
}

// Hit twice in one frame with a blow that breaks it, and again while it opens: one break,
// one content, one share of the targets handed on to the content and then to its coin.
TEST_F(MouseBoxTest, ReleasesItsContentOnceEvenWhenHitTwiceInAFrame) {
  Params::GloveNo = 15;  // 17 a paw hit
  Params::BootsNo = 15;
  MouseBox* box = Spawn("MouseBoxMS", {-7, 0, 0});
  ASSERT_EQ(Params::TargetCount, 1);
  const int combo_before = Params::ComboCheckCount;
  box->DamageFlg = 1;  // two volumes in the same physics phase: the later write stays
  box->DamageFlg = 2;
  b.h.Step();
  EXPECT_EQ(box->Power, 0);
  EXPECT_EQ(Params::ComboCheckCount, combo_before) << "the special hit was the one taken";
  EXPECT_FALSE(box->object().Get<Collider>()->Enabled()) << "its collider is off at once";
  EXPECT_TRUE(box->rig.Playing("mouse_box_open"));
  EXPECT_EQ(box->object().Find("Shadow"), nullptr);
  EXPECT_EQ(b.h.OneShots("se_box_damage"), 1);
  Handle<MouseBox> alive(box);
  int frames = 0, content_frame = 0, drop_frame = 0;
  float yaw = box->transform().EulerAnglesWorld().y;
  while (alive && frames < 200) {
    box->DamageFlg = 1;  // hits on an open box do nothing
    b.h.Step();
    ++frames;
    if (alive) {
      EXPECT_NEAR(WrapAngle(box->transform().EulerAnglesWorld().y - yaw), 1000.0f / 60, 0.01f);
      yaw = box->transform().EulerAnglesWorld().y;
    }
    if (frames == 1) {
      EXPECT_FALSE(b.cat().SpecialAttackTarget) << "a broken box offers no lock-on";
      EXPECT_EQ(All<MouseBoxMouse>().size(), 0u);
    }
    if (content_frame == 0 && !All<MouseBoxMouse>().empty()) content_frame = frames;
    if (drop_frame == 0 && alive && box->transform().Position().y < -99) drop_frame = frames;
  }
  // Frames of 1/60 s: 0.2 s to the content, 0.8 s more to the drop, 0.5 s more to the end.
  EXPECT_NEAR(content_frame, 12, 1);
  EXPECT_NEAR(drop_frame - content_frame, 48, 1);
  EXPECT_NEAR(frames - drop_frame, 30, 1);
  EXPECT_EQ(b.h.OneShots("se_box_damage"), 1);
  EXPECT_EQ(All<MouseBoxMouse>().size(), 1u) << "one content only";

  // The box mouse pays out after 1 s; its coin counts in its place until the cat has it.
  ASSERT_TRUE(b.h.StepUntil([&] { return !All<Coin>().empty(); }, 60));
  b.h.Step();
  EXPECT_EQ(Params::TargetCount, 1);
  ASSERT_TRUE(b.h.StepUntil([&] { return All<Coin>().empty(); }, 60 * 10));
  EXPECT_EQ(Params::TargetCount, 0);
  EXPECT_EQ(Params::CoinCount, 2);
}

// The content is released as its template is: a coin keeps its template's value; the iron
// family holds a gold-veined stone of the box's size.
TEST_F(MouseBoxTest, ContentKeepsItsTemplatesValues) {
  Params::GloveNo = 15;
  MouseBox* coin_box = Spawn("MouseBoxMS", {4, 0, -4});
  coin_box->characterCoin = {"Prefabs/Game/Coin"};
  MouseBox* stone_box = Spawn("MouseBoxSS", {4, 0, 4});
  coin_box->DamageFlg = stone_box->DamageFlg = 1;
  b.h.StepSeconds(0.25);
  ASSERT_EQ(All<Coin>().size(), 1u);
  EXPECT_EQ(All<Coin>()[0]->Count, 50) << "the coin template's value";
  EXPECT_LT(glm::length(All<Coin>()[0]->transform().Position() - vec3(4, 0, -4)), 0.5f)
      << "made at the box's own position";
  ASSERT_EQ(All<Stone>().size(), 1u);
  Stone* stone = All<Stone>()[0];
  EXPECT_EQ(stone->object().Name(), "StoneDS(Clone)");
  EXPECT_EQ(stone->Power, 8);
  EXPECT_EQ(Params::TargetCount, 2);
}

// The box mouse: counts from its start, hops straight up spinning at 1000 degrees a second,
// offers no lock-on and cannot be hit; after 1 s its coin (2, 4, 6 by size) at "Particle",
// it drops out of sight and is gone 0.5 s later.
TEST_F(MouseBoxTest, TheBoxMouseHopsOutPaysItsCoinAndGoes) {
  struct Case {
    const char* name;
    int coin;
  };
  for (const Case& c : {Case{"MouseBoxMouseS", 2}, Case{"MouseBoxMouseM", 4}, Case{"MouseBoxMouseL", 6}}) {
    SCOPED_TRACE(c.name);
    for (Coin* coin : All<Coin>()) b.h.world().Destroy(&coin->object());
    Params::SetTargetCount(0);
    b.h.Step();
    Object* o = b.Spawn(c.name, {4, 0, 2});
    ASSERT_NE(o, nullptr);
    auto* m = o->Get<MouseBoxMouse>();
    Handle<MouseBoxMouse> alive(m);
    EXPECT_EQ(FindHitTarget(*o), nullptr) << "no hit volume knows it";
    b.h.Step();
    EXPECT_EQ(Params::TargetCount, 1);
    EXPECT_EQ(m->Coin, c.coin);
    EXPECT_NE(o->Find("Particle/SparkleParticle(Clone)"), nullptr);
    EXPECT_NE(o->Find("Particle/TornadoParticle(Clone)"), nullptr);
    float top = 0;
    float yaw = o->transform().EulerAnglesWorld().y;
    for (int i = 0; i < 50; ++i) {
      b.h.Step();
      top = std::max(top, o->transform().Position().y);
      EXPECT_NEAR(WrapAngle(o->transform().EulerAnglesWorld().y - yaw), 1000.0f / 60, 0.01f);
      yaw = o->transform().EulerAnglesWorld().y;
      EXPECT_LT(std::abs(o->transform().Position().x - 4), 1e-3f);
      EXPECT_LT(std::abs(o->transform().Position().z - 2), 1e-3f);
      EXPECT_FALSE(b.cat().SpecialAttackTarget);
    }
    EXPECT_GT(top, 2.0f) << "it hops out";
    EXPECT_TRUE(All<Coin>().empty());
    const vec3 anchor = o->Find("Particle")->transform().Position();
    ASSERT_TRUE(b.h.StepUntil([&] { return !All<Coin>().empty(); }, 20));
    Coin* coin = All<Coin>()[0];
    EXPECT_EQ(coin->Count, c.coin);
    EXPECT_LT(glm::length(coin->transform().Position() - anchor), 0.5f);
    EXPECT_EQ(Params::TargetCount, 0);
    EXPECT_LT(o->transform().Position().y, -90.0f);
    b.h.Step();
    EXPECT_EQ(Params::TargetCount, 1);
    b.h.StepSeconds(0.5);
    EXPECT_FALSE(alive);
  }
  EXPECT_EQ(b.h.OneShots("se_punching_damage"), 3);
}

// A room whose last target is a box keeps its exit shut through the break and the box mouse,
// and opens it only once the coin is picked up.
TEST_F(MouseBoxTest, ARoomWhoseLastTargetIsABoxStaysShutUntilItsCoinIsTaken) {
  auto* game = b.h.Get<UiGame>("UiGame");
  auto* room = game->Rooms[0]->Find("RoomSwitch")->Get<RoomSwitch>();
  MouseBox* box = Spawn("MouseBoxMS", {-7, 0, 0});
  // The room's three (emptied) waves all come within 11 s.
  b.h.StepSeconds(11);
  ASSERT_FALSE(room->OpenFlg);
  Params::GloveNo = 15;
  box->DamageFlg = 1;
  bool coin_seen = false;
  ASSERT_TRUE(b.h.StepUntil(
      [&] {
        coin_seen = coin_seen || !All<Coin>().empty();
        EXPECT_TRUE(!room->OpenFlg || Params::TargetCount == 0);
        return room->OpenFlg;
      },
      60 * 15));
  EXPECT_TRUE(coin_seen);
  EXPECT_EQ(Params::TargetCount, 0);
  EXPECT_TRUE(All<Coin>().empty()) << "it opened only once the coin was picked up";
}

}  // namespace
}  // namespace ps

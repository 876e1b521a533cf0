// The bird mouse against the real cat in the game scene: its bobbing flight, the bomb run at
// the top of a bob over the cat, the bomb's fall and burst, the blast that hurts the cat
// within its reach, and its hits, knock-back and end.
#include "enemies/mouse_bird.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "battle/coin.h"
#include "battle/enemy_power.h"
#include "core/params.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

float Flat(const vec3& a, const vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

class MouseBirdTest : public ::testing::Test {
 protected:
  void SetUp() override { b.PlaceCat({-10, 0, 0}, 90); }

  vec3 CatAt() const { return b.cat().transform().Position(); }
  Object* Find(const char* name) { return b.h.world().FindByName(name); }
  Coin* FindCoin() {
    Object* o = Find("Coin(Clone)");
    return o ? o->Get<Coin>() : nullptr;
  }
  // Steps until the bird reaches the top of a bob (its height tween just ended there).
  void UntilTop(const MouseBird& m) {
    ASSERT_TRUE(b.h.StepUntil([&] { return m.transform().Position().y > 3.999f || m.MissileNow; }, 200));
  }

  test::EnemyBattle b;
};

// It takes off from the ground and bobs: up to 4 in 1 s, down to 0.1 in the next, and so on,
// upright; from 0.8 s on it flies at the cat, offering itself all the while.
TEST_F(MouseBirdTest, BobsBetweenItsHeightsWhileItHomesOnTheCat) {
  MouseBird* m = b.Spawn<MouseBird>("MouseBirdS", {10, 1.5f, 0});
  b.h.Step();
  EXPECT_LT(m->transform().Position().y, 0.05f) << "it starts on the ground";
  EXPECT_TRUE(m->rig.Playing("mouse_bird_walk"));
  b.h.StepSeconds(0.5);
  EXPECT_NEAR(m->transform().Position().y, 2.0f, 0.15f) << "half way up at half time";
  EXPECT_TRUE(b.cat().SpecialAttackTarget);
  const float x0 = m->transform().Position().x;
  b.h.StepSeconds(0.25);
  EXPECT_NEAR(m->transform().Position().x, x0, 1e-3f) << "still on the spot before 0.8 s";
  UntilTop(*m);
  float low = 10, high = 0;
  const float d0 = Flat(m->transform().Position(), CatAt());
  for (int i = 0; i < 120; ++i) {
    b.h.Step();
    const vec3 at = m->transform().Position();
    low = std::min(low, at.y);
    high = std::max(high, at.y);
    EXPECT_NEAR(m->transform().EulerAnglesWorld().x, 0, 1e-3f);
    EXPECT_NEAR(m->transform().EulerAnglesWorld().z, 0, 1e-3f);
  }
  EXPECT_NEAR(low, 0.1f, 0.02f);
  EXPECT_NEAR(high, 4.0f, 0.02f);
  const float flown = d0 - Flat(m->transform().Position(), CatAt());
  EXPECT_GT(flown, 3.0f) << "it came nearer";
  EXPECT_LT(flown, 6.01f) << "at 3 a second at most";
}

// When the bomb run starts: at the top of a bob, nearer than 2 (flat) and the cat unhurt.
struct RunCase {
  const char* name;
  float offset;  // flat distance from the cat at the top
  bool cat_hurt;
  bool runs;
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class MouseBirdRunTest : public MouseBirdTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(MouseBirdRunTest, BombRunOnlyRightOverAnUnhurtCat) {
  const RunCase& c = GetParam();
  MouseBird* m = b.Spawn<MouseBird>("MouseBirdS", {0, 0, 5});
  b.h.StepSeconds(0.85);
  if (c.cat_hurt) {
    b.cat().DamageFlg = 1;
    b.h.Step();
    ASSERT_EQ(b.cat().Mode, Cat::ModeType::Damage);
  }
  // At the top, with the cat where the case puts it.
  m->Position = CatAt() + vec3(0, 4, c.offset);
  m->transform().SetPosition(m->Position);
  m->GlideCallbackMoveUp();
  EXPECT_EQ(m->MissileNow, c.runs);
  b.h.Step();
  if (c.runs) {
    EXPECT_TRUE(m->rig.Playing("mouse_bird_missile"));
    EXPECT_EQ(b.h.OneShots("se_bird_tornado"), 1);
  } else {
    EXPECT_LT(m->transform().Position().y, 4.0f) << "it sinks again";
    EXPECT_EQ(b.h.OneShots("se_bird_tornado"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MouseBirdRunTest,
    ::testing::Values(RunCase{"Over", 0, false, true}, RunCase{"Near", 1.9f, false, true},
                      RunCase{"ExactlyTwo", 2.0f, false, false},
                      RunCase{"Beside", 3, false, false}, RunCase{"CatHurt", 0, true, false}),
    [](const ::testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

// A bomb run from start to burst, the cat standing still under the bird: the bird hangs still
// for 1 s, drops the bomb 0.2 below itself, hangs on 1 s and sinks; every hit meanwhile is
// lost. The bomb falls straight down on the cat and bursts in the next frame; its blast hurts
// the cat, grows from 2 to 8 and fades in 0.5 s.
TEST_F(MouseBirdTest, BombRunDropsABombThatBurstsOnTheCat) {
  b.PlaceCat({0, 0, 0}, 0);
  MouseBird* m = b.Spawn<MouseBird>("MouseBirdS", {1.2f, 0, 1.2f});
  UntilTop(*m);
  ASSERT_TRUE(b.h.StepUntil([&] { return m->MissileNow; }, 3)) << "right over the cat at the first top";
  const vec3 hang = m->transform().Position();
  EXPECT_NEAR(hang.y, 4, 1e-3f);
  b.PlaceCat({hang.x, 0, hang.z}, 0);  // right under it

  // Hits during the run are lost, for the combo too.
  m->DamageFlg = 1;
  b.h.Step();
  EXPECT_EQ(m->DamageFlg, 0);
  EXPECT_EQ(m->Power, 8);
  EXPECT_EQ(Params::ComboCheckCount, 0);
  EXPECT_EQ(m->Mode, MouseBird::ModeType::Normal);
  EXPECT_TRUE(b.cat().SpecialAttackTarget) << "it offers itself during the run";

  ASSERT_TRUE(b.h.StepUntil([&] { return Find("MouseMissileS(Clone)") != nullptr; }, 70));
  EXPECT_LT(glm::length(m->transform().Position() - hang), 1e-3f) << "it hung still";
  Object* bomb = Find("MouseMissileS(Clone)");
  EXPECT_LT(glm::length(bomb->transform().Position() - (hang - vec3(0, 0.2f, 0))), 0.05f);
  EXPECT_EQ(b.h.OneShots("se_object_enter"), 1);
  EXPECT_EQ(b.h.OneShots("se_bird_drop"), 1);
  EXPECT_EQ(Params::TargetCount, 1) << "the bomb is no target";

  // The fall, straight down.
  Handle<Object> falling(bomb);
  float last = bomb->transform().Position().y;
  while (falling && falling->Get<MouseMissile>()->Mode == MouseMissile::ModeType::Normal) {
    b.h.Step();
    if (!falling) break;
    const vec3 at = falling->transform().Position();
    EXPECT_NEAR(at.x, hang.x, 1e-4f);
    EXPECT_NEAR(at.z, hang.z, 1e-4f);
    EXPECT_LE(at.y, last + 1e-4f);
    last = at.y;
    ASSERT_LT(b.h.world().FrameCount(), 100000u);
  }
  EXPECT_GT(last, 0.5f) << "it burst on the cat, not on the floor";
  b.h.Step();
  EXPECT_FALSE(falling) << "it bursts in the frame after the touch";
  EXPECT_EQ(b.h.OneShots("se_bird_bom"), 1);
  Object* blast = Find("MouseMissileAttackS(Clone)");
  ASSERT_NE(blast, nullptr);
  EXPECT_NE(Find("RingParticle(Clone)"), nullptr);
  b.h.Step();
  EXPECT_EQ(b.cat().Mode, Cat::ModeType::Damage) << "the cat under it is hurt";

  // The blast: 0.5 s of growth and fading, then gone.
  Handle<Object> alive(blast);
  b.h.StepSeconds(0.2);
  const float grown = blast->transform().LocalScale().x;
  EXPECT_GT(grown, 4.0f);
  EXPECT_LT(grown, 8.0f);
  const float alpha = blast->Get<MeshRenderer>()->DrawMaterial()->color.a;
  EXPECT_LT(alpha, 92 / 255.0f);
  EXPECT_GT(alpha, 0.0f);
  b.h.StepSeconds(0.35);
  EXPECT_FALSE(alive);

  // The run ends 2 s after its start: the bird sinks and bobs on.
  ASSERT_TRUE(b.h.StepUntil([&] { return !m->MissileNow; }, 60));
  EXPECT_TRUE(m->rig.Playing("mouse_bird_walk"));
  b.h.StepSeconds(0.5);
  EXPECT_LT(m->transform().Position().y, 3.0f);
}

// Where a blast hurts: within its final radius (4, 5, 6 for S, M, L, with the cat's own
// half width), not beyond; a cat that is already hurt takes nothing from it.
struct BlastCase {
  const char* name;
  const char* blast;
  float distance;
  bool hurts;
};
void PrintTo(const BlastCase& c, std::ostream* os) { *os << c.name; }

class MouseBirdBlastTest : public MouseBirdTest, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(MouseBirdBlastTest, HurtsTheCatWithinItsReach) {
  const BlastCase& c = GetParam();
  b.PlaceCat({0, 0, 0}, 0);
  b.h.Step();
  Assets::Instantiate(b.h.world(), std::string("Prefabs/Enemy/") + c.blast, vec3(c.distance, 0.3f, 0),
                      kIdentity);
  b.h.StepSeconds(0.6);
  EXPECT_EQ(b.cat().Mode == Cat::ModeType::Damage, c.hurts);
  EXPECT_EQ(b.h.OneShots("se_cat_damage"), c.hurts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MouseBirdBlastTest,
    ::testing::Values(BlastCase{"SmallOnTop", "MouseMissileAttackS", 0, true},
                      BlastCase{"SmallNearItsEdge", "MouseMissileAttackS", 4.2f, true},
                      BlastCase{"SmallBeyond", "MouseMissileAttackS", 4.8f, false},
                      BlastCase{"MediumAtThatDistance", "MouseMissileAttackM", 4.8f, true},
                      BlastCase{"MediumBeyond", "MouseMissileAttackM", 5.8f, false},
                      BlastCase{"LargeAtThatDistance", "MouseMissileAttackL", 5.8f, true},
                      BlastCase{"LargeBeyond", "MouseMissileAttackL", 6.8f, false}),
    [](const ::testing::TestParamInfo<BlastCase>& i) { return std::string(i.param.name); });

// A bomb that lands on what it may not burst on (an enemy's body) lies there; once that is
// gone it falls on and bursts in the frame after it touches the floor, its blast the size of
// its bird's.
TEST_F(MouseBirdTest, BombBurstsOnlyOnItsTags) {
  Object* body = b.h.Build({{"name", "Body"},
                            {"tag", "Enemy"},
                            {"position", {5, 1, 0}},
                            {"components", Json::array({{{"type", "BoxCollider"}, {"size", {1, 0.2, 1}}}})}});
  Object* bomb = Assets::Instantiate(b.h.world(), "Prefabs/Enemy/MouseMissileL", vec3(5, 3, 0), kIdentity);
  Handle<Object> falling(bomb);
  b.h.StepSeconds(1.5);
  ASSERT_TRUE(falling);
  EXPECT_EQ(bomb->Get<MouseMissile>()->Mode, MouseMissile::ModeType::Normal);
  EXPECT_NEAR(bomb->transform().Position().y, 1.1f, 0.1f) << "it lies on the body";
  b.h.world().Destroy(body);
  ASSERT_TRUE(b.h.StepUntil([&] { return !falling; }, 120));
  Object* blast = Find("MouseMissileAttackL(Clone)");
  ASSERT_NE(blast, nullptr);
  EXPECT_LT(blast->transform().Position().y, 0.3f) << "on the floor";
  b.h.StepSeconds(0.45);
  EXPECT_NEAR(blast->transform().LocalScale().x, 12, 0.2f);
}

// A hit it survives: gravity on, the bob stopped, knocked up and back, spinning; 1 s later it
// flies again and rises from where it is. The last hit: the coin 1 s later wherever the
// knock-back took it, the target count down once.
TEST_F(MouseBirdTest, HitsKnockItDownAndTheLastOneLeavesItsCoin) {
  MouseBird* m = b.Spawn<MouseBird>("MouseBirdS", {0, 0, 6});
  b.h.StepSeconds(0.4);
  const vec3 grown = m->transform().LocalScale();
  m->DamageFlg = 1;
  b.h.Step();
  EXPECT_EQ(m->Mode, MouseBird::ModeType::Damage);
  EXPECT_EQ(m->Power, 7);
  EXPECT_TRUE(m->rig.body->UseGravity());
  EXPECT_TRUE(m->rig.Playing("mouse_bird_damage"));
  EXPECT_EQ(b.h.OneShots("se_mouse_damage"), 1);
  EXPECT_EQ(b.h.Get<EnemyPower>("EnemyPower")->Offset, vec3(0, 1.5f, 0));
  b.h.StepSeconds(0.5);
  EXPECT_LT(glm::length(m->transform().LocalScale() - grown), 1e-4f) << "the pop-in stopped";
  ASSERT_TRUE(b.h.StepUntil([&] { return m->Mode == MouseBird::ModeType::Normal; }, 40));
  EXPECT_FALSE(m->rig.body->UseGravity());
  EXPECT_TRUE(m->rig.Playing("mouse_bird_walk"));
  b.h.StepSeconds(1);
  EXPECT_NEAR(m->transform().Position().y, 4, 0.02f) << "from where it was to the top in 1 s";

  Params::GloveNo = 15;
  m->DamageFlg = 1;
  b.h.Step();
  EXPECT_EQ(m->Power, 0);
  EXPECT_EQ(b.h.OneShots("se_mouse_die"), 1);
  Handle<MouseBird> alive(m);
  ASSERT_TRUE(b.h.StepUntil([&] { return FindCoin() != nullptr; }, 70));
  EXPECT_EQ(FindCoin()->Count, 4);
  EXPECT_LT(Flat(FindCoin()->transform().Position(), m->object().Find("Particle")->transform().Position()),
            0.05f)
      << "at its anchor, wherever it was knocked";
  b.h.StepSeconds(0.6);
  EXPECT_FALSE(alive);
  EXPECT_EQ(Params::TargetCount, 1) << "its coin counts instead";
}

// The cat's own paw reaches a bird low in its bob, through the upward volume.
TEST_F(MouseBirdTest, TheCatsPawReachesItLowInItsBob) {
  b.PlaceCat({0, 0, 0}, 0);
  MouseBird* m = b.Spawn<MouseBird>("MouseBirdS", {0, 0, 1.2f});
  ASSERT_TRUE(b.h.StepUntil([&] { return m->transform().Position().y > 1.0f; }, 60));
  b.Press();
  ASSERT_TRUE(b.h.StepUntil([&] { return m->Mode == MouseBird::ModeType::Damage; }, 10));
  EXPECT_EQ(m->Power, 7);
}

}  // namespace
}  // namespace ps

// The health bar: it follows the enemy hit last, shows the fraction of hit points left,
// ignores the death of an enemy it no longer follows and outlives the enemy it follows.
#include "battle/enemy_power.h"

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"

namespace ps {
namespace {

// An enemy as the enemies use the bar: found at the start, told after each hit.
class FixtureEnemy : public Component {
 public:
  float PowerValue = 4;
  float Power = 4;
  Handle<EnemyPower> bar;
  void OnStart() override { bar = EnemyPower::Find(); }
  void Hit() {
    Power -= 1;
    if (Power > 0)
      bar->ShowPower(&object(), vec3(0, 2, 0), PowerValue, Power);
    else
      bar->DisablePower(&object());
  }
};

test::HarnessOptions WithFixtureEnemy() {
  test::HarnessOptions o;
  o.test_types = [](Registry& r) { r.AddComponent<FixtureEnemy>("FixtureEnemy"); };
  return o;
}

class EnemyPowerTest : public test::DisplayTest {
 protected:
  EnemyPowerTest() : DisplayTest(WithFixtureEnemy()) {
    h.Build(Json::parse(R"({"name": "EnemyPower", "components": [{"type": "Rect",
        "size_delta": [120, 16]}, {"type": "EnemyPower"}], "children": [
        {"name": "Slider", "components": [{"type": "Rect", "anchor_min": [0, 0],
         "anchor_max": [1, 1], "size_delta": [0, 0]}, {"type": "Slider"}]}]})"),
            Canvas());
    bar_ = h.Get<EnemyPower>("EnemyPower");
  }
  FixtureEnemy* Enemy(const char* name, vec3 at) {
    Object* o = h.world().CreateObject(name);
    o->transform().SetPosition(at);
    return o->Add<FixtureEnemy>();
  }
  Object* SliderObject() { return h.Find("EnemyPower")->Find("Slider"); }
  bool Shown() { return SliderObject()->ActiveSelf(); }
  float Value() { return SliderObject()->Get<Slider>()->value; }
  // Whether the bar sits over the point `offset` above the object, in pixels.
  void ExpectOver(Object* enemy, const char* what) {
    vec2 want = ScreenOf(enemy->transform().Position() + vec3(0, 2, 0));
    vec2 got = ScreenPivot(h.Find("EnemyPower"));
    EXPECT_NEAR(got.x, want.x, 0.5f) << what;
    EXPECT_NEAR(got.y, want.y, 0.5f) << what;
  }
  EnemyPower* bar_ = nullptr;
};

TEST_F(EnemyPowerTest, FollowsTheEnemyHitLastAndShowsItsHitPointsLeft) {
  ASSERT_NE(bar_, nullptr);
  FixtureEnemy* a = Enemy("A", {-3, 0, 2});
  FixtureEnemy* b = Enemy("B", {4, 0, 5});
  h.Step();
  EXPECT_FALSE(Shown()) << "hidden until a hit";

  a->Hit();  // 3 of 4 left
  EXPECT_TRUE(Shown());
  EXPECT_FLOAT_EQ(Value(), 0.75f);
  ExpectOver(&a->object(), "in the frame of the hit");
  a->object().transform().Translate(vec3(1, 0, -2), true);
  h.Step();
  ExpectOver(&a->object(), "following A as it moves");
  h.Find("Main Camera Game")->transform().Translate(vec3(-2, 1, 0), true);
  h.Step();
  ExpectOver(&a->object(), "following A as the camera moves");
  a->Hit();
  EXPECT_FLOAT_EQ(Value(), 0.5f);

  b->Hit();
  EXPECT_FLOAT_EQ(Value(), 0.75f);
  h.Step();
  ExpectOver(&b->object(), "moved over to B");
  a->Power = 1;
  a->Hit();  // A dies: the bar follows B and stays
  EXPECT_TRUE(Shown());
  h.Step();
  ExpectOver(&b->object(), "still over B");
  b->Hit();
  EXPECT_FLOAT_EQ(Value(), 0.5f) << "a second hit on the followed enemy";
  b->Power = 1;
  b->Hit();  // B dies
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(bar_->Enable);
}

TEST_F(EnemyPowerTest, OutlivesTheEnemyItFollows) {
  FixtureEnemy* a = Enemy("A", {0, 0, 3});
  FixtureEnemy* b = Enemy("B", {2, 0, 3});
  h.Step();
  a->Hit();
  h.Step();
  h.world().Destroy(&a->object());  // gone without asking the bar
  h.Step(2);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(bar_->Target);
  b->Hit();
  h.Step();
  EXPECT_TRUE(Shown());
  ExpectOver(&b->object(), "shown again for the next hit");
}

}  // namespace
}  // namespace ps

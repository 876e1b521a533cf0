// The enemy name table, the lookup of the component a hit writes, and the hit volumes.
#include "battle/enemy_hit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "battle/cat.h"
#include "platform/scene/json.h"
#include "support/cat_fixture.h"

namespace ps {
namespace {

struct Name {
  const char* name;
  const char* component;  // nullptr: not hittable
  bool on_parent;
  bool body_hurts;
};
// gtest finds this by argument lookup, so it must stay in the namespace of Name. Without it a
// failing case would print as the raw bytes of the struct.
void PrintTo(const Name& n, std::ostream* os) { *os << n.name; }

class NameTableTest : public ::testing::TestWithParam<Name> {};

TEST_P(NameTableTest, ResolvesTheComponentWrittenAndWhetherTheBodyHurts) {
  const Name& n = GetParam();
  const EnemyName* row = FindEnemyName(n.name);
  if (!n.component) {
    // The streamed part is evaluated only when the check fails, that is when row is not null, so
    // reading the prefix here is fine.
    EXPECT_EQ(row, nullptr) << row->prefix;
    return;
  }
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->component, n.component);
  EXPECT_EQ(row->on_parent, n.on_parent);
  EXPECT_EQ(row->body_hurts, n.body_hurts);
}

// gtest takes only letters, digits and underscores in a case name, so the brackets are dropped:
// "MouseZacoS(Clone)" becomes "MouseZacoSClone". Two parameters that differ only in dropped
// characters would clash.
std::string Readable(const char* name) {
  std::string s;
  for (const char* c = name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) s += *c;
  // A case name may not be empty, and the parameter list does hold an empty string.
  return s.empty() ? "Empty" : s;
}

// A null component marks a name that must not resolve, and flags left out are false. The near
// misses matter as much as the hits: no size, an unknown size, lower case, a doubled "(Clone)",
// and a size or suffix on MouseDarumaMain, which is matched whole.
INSTANTIATE_TEST_SUITE_P(
    Names, NameTableTest,
    ::testing::Values(Name{"MouseZacoS", "MouseZaco", false, true},
                      Name{"MouseZacoS(Clone)", "MouseZaco", false, true},
                      Name{"MouseZaco", nullptr}, Name{"MouseZacoS(Clone)(Clone)", nullptr},
                      Name{"MouseZacoX", nullptr}, Name{"mousezacos", nullptr},
                      Name{"MouseBallM", "MouseBall", false, true},
                      Name{"MouseBallZacoL(Clone)", "MouseBallZaco", false, true},
                      Name{"MouseBalloonZacoS", "MouseBalloonZaco", false, true},
                      Name{"MouseHopingZacoM(Clone)", "MouseHopingZaco", false, true},
                      Name{"MouseBirdL", "MouseBird", false, true},
                      Name{"MousePunchingS", "MousePunching", false, false},
                      Name{"MouseBoxMS(Clone)", "MouseBox", false, false},
                      Name{"MouseBoxSL", "MouseBox", false, false},
                      Name{"MouseTrainM(Clone)", "MouseTrain", false, true},
                      Name{"MouseSlimL", "MouseSlim", false, true},
                      Name{"MouseRobotS(Clone)", "MouseRobot", false, true},
                      Name{"MouseFatL(Clone)", "MouseFat", false, true},
                      Name{"StoneAS", "Stone", false, false}, Name{"StoneDM", "Stone", false, false},
                      Name{"StoneCL(Clone)", "Stone", false, false},
                      Name{"MouseDarumaMain", "MouseDaruma", true, false},
                      Name{"MouseDarumaMainS", nullptr}, Name{"MouseDarumaMain(Clone)", nullptr},
                      Name{"MouseDarumaS", nullptr}, Name{"MouseBoxMouseS(Clone)", nullptr},
                      Name{"MouseTrainBaseM(Clone)", nullptr}, Name{"MouseMissileS(Clone)", nullptr},
                      Name{"MouseFatAttack(Clone)", nullptr}, Name{"StoneES", nullptr},
                      Name{"S", nullptr}, Name{"", nullptr}),
    [](const ::testing::TestParamInfo<Name>& i) { return Readable(i.param.name); });

TEST(NameTableTest, EverySizedPrefixTakesEachSizeWithAndWithoutTheCloneSuffix) {
  int names = 0;
  for (const EnemyName& row : EnemyNameTable()) {
    if (!row.sized) {
      EXPECT_EQ(FindEnemyName(row.prefix), &row);
      ++names;
      continue;
    }
    for (const char* size : {"S", "M", "L"})
      for (const char* suffix : {"", "(Clone)"}) {
        std::string n = std::string(row.prefix) + size + suffix;
        // Comparing the address of the row, not just its contents, shows that no other row catches
        // the name first, as MouseBall might for a MouseBallZaco.
        EXPECT_EQ(FindEnemyName(n), &row) << n;
        ++names;
      }
  }
  // A sized row adds 3 sizes x 2 suffixes = 6 names and a fixed one adds 1, so 17 sized rows and
  // one fixed row give 103. Adding or removing a row changes this number.
  EXPECT_EQ(names, 103);
}

// ---- The component a hit writes ----

TEST(HitTargetTest, IsTheComponentTheNameNamesFoundByItsRegisteredType) {
  test::Harness h(test::WithFixtureEnemies());
  Object* zaco = test::BuildFixtureEnemy(h, "MouseZacoM(Clone)", "MouseZaco", {0, 0, 0});
  Object* box = test::BuildFixtureEnemy(h, "MouseBoxSL", "MouseBox", {3, 0, 0});
  Object* stone = test::BuildFixtureEnemy(h, "StoneDM", "Stone", {6, 0, 0});
  Object* daruma = h.Build(
      {{"name", "MouseDarumaL(Clone)"}, {"components", {{{"type", test::StandInType("MouseDaruma")}}}}});
  // The part that is hit hangs under the object that carries the component, so the lookup has to
  // go up to the parent.
  Object* main = test::BuildFixtureEnemy(h, "MouseDarumaMain", "", {9, 0, 0}, "Enemy", daruma);
  Object* wrong = test::BuildFixtureEnemy(h, "MouseFatL", "MouseZaco", {12, 0, 0});
  Object* bare = test::BuildFixtureEnemy(h, "MouseTrainS", "", {15, 0, 0});

  // The stand-in of a built kind is registered under a name of its own, derived from the kind.
  auto component = [](Object* o, const char* type) {
    for (auto& c : o->Components())
      if (c->Type() && c->Type()->name == test::StandInType(type))
        return dynamic_cast<EnemyHitTarget*>(c.get());
    // The cast gives both returns of the lambda one type; a plain nullptr would not compile beside
    // the pointer above.
    return static_cast<EnemyHitTarget*>(nullptr);
  };
  EXPECT_EQ(FindHitTarget(*zaco), component(zaco, "MouseZaco"));
  EXPECT_EQ(FindHitTarget(*box), component(box, "MouseBox"));
  EXPECT_EQ(FindHitTarget(*stone), component(stone, "Stone"));
  EXPECT_EQ(FindHitTarget(*main), component(daruma, "MouseDaruma"));
  // Needed beside the line above, which would also hold if both sides were null.
  EXPECT_NE(FindHitTarget(*main), nullptr);
  EXPECT_EQ(FindHitTarget(*wrong), nullptr);  // a MouseZaco on a fat boss's name
  EXPECT_EQ(FindHitTarget(*bare), nullptr);

  EXPECT_EQ(FindBodyHurtTarget(*zaco), component(zaco, "MouseZaco"));
  // Box, stone and daruma can be hit, but touching their bodies does not hurt, so the second
  // lookup gives null where the first found a component.
  EXPECT_EQ(FindBodyHurtTarget(*box), nullptr);
  EXPECT_EQ(FindBodyHurtTarget(*stone), nullptr);
  EXPECT_EQ(FindBodyHurtTarget(*main), nullptr);
}

// ---- The volumes ----

class VolumesTest : public ::testing::Test {
 protected:
  VolumesTest() : h(test::WithFixtureEnemies()) {
    rig = test::BuildCatRig(h);
    h.Step();
  }
  Object* Volume(const char* name) { return rig.cat->object().Find(name); }
  // Switches a volume on and steps a frame, as the cat does.
  void Pulse(const char* name) {
    // The volume has to be on during a step for the overlap to be noticed. Switching it off
    // afterwards makes the next pulse a new entry.
    Volume(name)->SetActive(true);
    h.Step();
    Volume(name)->SetActive(false);
  }
  // Stays declared before rig: members are destroyed in reverse order, so the rig goes while its
  // world still exists.
  test::Harness h;
  test::CatRig rig;
};

TEST_F(VolumesTest, PawVolumesWriteOneAndTheSpecialVolumesTwo) {
  // The cat faces +x: every volume covers (1, 0.6, 0) but the top volume, above it.
  Object* enemy = test::BuildFixtureEnemy(h, "MouseZacoS(Clone)", "MouseZaco", {1, 0.6f, 0});
  Object* above = test::BuildFixtureEnemy(h, "StoneBS", "Stone", {0.5f, 1.9f, 0});
  auto* zaco = enemy->Get<test::FixtureEnemy<MouseZaco>>();
  // Flags as written, before the enemy's own step takes them.
  zaco->SetEnabled(false);
  Pulse("CatAttackForword");
  EXPECT_EQ(zaco->DamageFlg, 1);
  zaco->DamageFlg = 0;
  Pulse("CatAttackSpecial");
  EXPECT_EQ(zaco->DamageFlg, 2);
  Pulse("CatAttackForword");  // a later write overwrites
  EXPECT_EQ(zaco->DamageFlg, 1);
  zaco->DamageFlg = 0;
  Pulse("CatAttackCyclone");
  EXPECT_EQ(zaco->DamageFlg, 2);
  Pulse("CatAttackTop");
  EXPECT_EQ(test::HitsOf(*above).paw, 1);
}

TEST_F(VolumesTest, AVolumeLeftOnHitsOncePerEntry) {
  Object* enemy = test::BuildFixtureEnemy(h, "MouseBoxMS(Clone)", "MouseBox", {1, 0.6f, 0});
  Volume("CatAttackCyclone")->SetActive(true);  // the cat leaves it alone outside a spin
  h.Step(10);
  EXPECT_EQ(test::HitsOf(*enemy).special, 1);
  // Moves the enemy out of the volume and lets two steps see it gone; coming back is then a second
  // entry, and the total goes from 1 to 2.
  enemy->transform().SetPosition({8, 0.6f, 0});
  h.Step(2);
  enemy->transform().SetPosition({1, 0.6f, 0});
  h.Step(2);
  EXPECT_EQ(test::HitsOf(*enemy).special, 2);
}

TEST_F(VolumesTest, ABoxMouseTrainBaseOrBombIsNotHitAndNotSeenAbove) {
  for (const char* name : {"MouseBoxMouseS(Clone)", "MouseTrainBaseM(Clone)", "MouseMissileL(Clone)"}) {
    SCOPED_TRACE(name);
    Object* o = test::BuildFixtureEnemy(h, name, "MouseZaco", {1, 0.6f, 0});
    Pulse("CatAttackForword");
    Pulse("CatAttackSpecial");
    EXPECT_EQ(test::HitsOf(*o).paw + test::HitsOf(*o).special, 0);
    o->transform().SetPosition({0.4f, 1.8f, 0});  // over the cat: the paw stays low
    h.Step(2);
    h.Tap("CanvasGame/Joybutton");
    h.Step();
    // The tap must give the ordinary paw attack, since an object whose name is not in the table
    // does not count as an enemy overhead.
    EXPECT_TRUE(rig.Playing(Cat::AnimationAttackL));
    // The step after this lets the object go before the next name is built in the same place.
    Destroy(o);
    h.Step();
  }
}

}  // namespace
}  // namespace ps

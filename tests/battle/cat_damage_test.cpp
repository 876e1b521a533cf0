// The cat's hurts and knock-out, its contact handler (enemy bodies, weapons, coins), the
// share picture written at every hurt and the resume after a continue.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "battle/cat.h"
#include "battle/coin.h"
#include "core/params.h"
#include "platform/audio/audio.h"
#include "platform/io/files.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/scene/json.h"
#include "support/cat_fixture.h"
#include "support/picture.h"

namespace ps {
namespace {

namespace fs = std::filesystem;
using test::CatRig;

// An enemy's attack volume: marks the cat whose body it touches.
class FixtureAttackVolume : public Component {
 public:
  // Sets the mark and nothing else: Mode and Power are left alone here, since the cat's own step
  // reads DamageFlg and applies the hurt. The tag is compared first, so the component lookup is
  // done for objects tagged Cat alone.
  void OnTriggerEnter(Collider& other) override {
    if (other.object().Tag() == "Cat")
      if (Cat* cat = other.object().Get<Cat>()) cat->DamageFlg = 1;
  }
};

// The string is the type name a JSON description has to use to get this component, as the Blast
// object does further down.
test::HarnessOptions Options() {
  return test::WithFixtureEnemies([](Registry& r) { r.AddComponent<FixtureAttackVolume>("FixtureAttackVolume"); });
}

int Sounds(test::Harness& h, const std::string& clip) {
  int n = 0;
  // Goes through the recorded events, not what is audible now. Stop events carry the clip's name
  // too and are left out, so a clip that was started once and then stopped still counts as 1.
  for (const AudioEvent& e : h.world().GetSystem<AudioSystem>()->Recorder()->Events())
    if (e.clip == clip && e.kind != AudioEvent::Stop) ++n;
  return n;
}

class HurtTest : public ::testing::Test {
 protected:
  // Power goes into the description before the rig is built, so the cat starts with it: 1 makes
  // the first hurt a knock-out, 2 leaves one life after it.
  explicit HurtTest(int power = 1) : h(Options()) {
    // A picture left by an earlier run would make the file checks pass or fail for the wrong
    // reason, so it goes before anything can be hurt.
    fs::remove(Files::Path(Params::SocialFileName));
    Json cat = test::FixtureCat();
    // The cat's own fields are reached by position: index 2 has to remain the Cat entry in the
    // fixture's component list.
    cat["components"][2]["Power"] = power;
    cat["components"][2]["SmokeParticle"] = "Prefabs/Particle/SmokeParticle";
    cat["components"][2]["DamageStarParticle"] = "Prefabs/Particle/CatDamegeStarParticle";
    rig = test::BuildCatRig(h, cat);
    // These two frames are part of the world time that the two-lives test adds up.
    h.Step(2);
  }
  // Something that touches the cat's body from the next physics step on.
  Object* Touch(const std::string& name, const std::string& component, const std::string& tag,
                vec3 offset = {0.3f, 0.7f, 0}) {
    return test::BuildFixtureEnemy(h, name, component, rig.cat->transform().Position() + offset, tag);
  }
  // Slot 1 of the body's renderer holds the eyes, slot 0 the skin. The result is compared by
  // pointer with the entries of CatEyeMaterial.
  MaterialPtr Eyes() { return rig.Part("cat_normal_001")->Get<MeshRenderer>()->SharedMaterials()[1]; }
  // Declared before rig, so it is constructed first and destroyed last, and the objects the rig
  // refers to outlive it.
  test::Harness h;
  CatRig rig;
};

// ---- What hurts ----

struct Contact {
  const char* name;
  const char* object;
  // Empty for an object that gets no enemy component.
  const char* component;
  const char* tag;
  bool hurts;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const Contact& c, std::ostream* os) { *os << c.name; }

class ContactsTest : public HurtTest, public ::testing::WithParamInterface<Contact> {};

TEST_P(ContactsTest, KnockTheCatOutOnceOrNotAtAll) {
  const Contact& c = GetParam();
  // Two of them at once: two contacts in one frame.
  Touch(c.object, c.component, c.tag, {0.3f, 0.7f, 0});
  // Placed on the cat's other side. With Power at 1, a second hurt in the same frame would show as
  // Power -1 and a second sound.
  Touch(c.object, c.component, c.tag, {-0.3f, 0.7f, 0.2f});
  h.Step(3);
  if (!c.hurts) {
    EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Normal);
    EXPECT_EQ(rig.cat->Power, 1);
    // The fixture removed the file, so its absence shows that no hurt was recorded.
    EXPECT_FALSE(Files::Exists(Params::SocialFileName));
    return;
  }
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Damage);
  EXPECT_EQ(rig.cat->Power, 0);
  EXPECT_EQ(Sounds(h, "se_cat_damage"), 1);
  EXPECT_EQ(Eyes(), rig.cat->CatEyeMaterial[1]);
  EXPECT_TRUE(rig.Playing(Cat::AnimationDamage01));
  EXPECT_TRUE(Files::Exists(Params::SocialFileName));
  EXPECT_NE(h.Find("SmokeParticle(Clone)"), nullptr);
  // The smoke lies at the scene root and so doesn't follow the cat, while the stars below are
  // looked up under the cat itself.
  EXPECT_EQ(h.Find("SmokeParticle(Clone)")->Parent(), nullptr);
  // With the 3 frames above this is about 1.45 s after the contact, and the next 0.2 s leads to
  // about 1.65 s. ContinueFlg has to rise between the two, after the change from the first
  // knock-out clip to the second.
  h.StepSeconds(1.4);
  EXPECT_FALSE(rig.cat->ContinueFlg);
  EXPECT_TRUE(rig.Playing(Cat::AnimationDamage02));
  h.StepSeconds(0.2);
  EXPECT_TRUE(rig.cat->ContinueFlg);
  Object* stars = rig.cat->object().Find("CatDamegeStarParticle(Clone)");
  ASSERT_NE(stars, nullptr);
  EXPECT_LT(Distance(stars->transform().LocalPosition(), vec3(0, 0, 0.7f)), 1e-5f);
  h.StepSeconds(3);
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Damage);  // stays out until a continue
  EXPECT_EQ(rig.cat->Power, 0);
}

// The same mouse hurts under Enemy but not under Untagged or EnemyObject, so the tag matters. The
// punching mouse, the stone and the box carry Enemy and do no harm, so the tag alone doesn't
// decide. A weapon hurts with no component at all.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContactsTest,
    ::testing::Values(
        Contact{"WeaponOfAnyName", "Bat", "", "EnemyWeapon", true},
        Contact{"ZacoBody", "MouseZacoS(Clone)", "MouseZaco", "Enemy", true},
        Contact{"TrainCarBody", "MouseTrainM", "MouseTrain", "Enemy", true},
        Contact{"FatBossBody", "MouseFatL(Clone)", "MouseFat", "Enemy", true},
        Contact{"PunchingMouseBody", "MousePunchingS", "MousePunching", "Enemy", false},
        Contact{"StoneBody", "StoneAS", "Stone", "Enemy", false},
        Contact{"BoxBody", "MouseBoxMS(Clone)", "MouseBox", "Enemy", false},
        Contact{"ZacoUntagged", "MouseZacoS(Clone)", "MouseZaco", "Untagged", false},
        Contact{"ZacoAsAnObject", "MouseZacoS(Clone)", "MouseZaco", "EnemyObject", false}),
    [](const ::testing::TestParamInfo<Contact>& i) { return std::string(i.param.name); });

TEST_F(HurtTest, AnAttackVolumeMarksTheCatAndItsStepTakesTheMark) {
  Object* v = h.Build({{"name", "Blast"},
                       {"position", {0, 0.7, 0}},
                       {"components", {{{"type", "BoxCollider"}, {"is_trigger", true}, {"size", {2, 2, 2}}},
                                       {{"type", "FixtureAttackVolume"}}}}});
  ASSERT_NE(v, nullptr);
  // One frame has to hold both halves: the trigger callback that sets the mark and, after it, the
  // cat's step that uses it up.
  h.Step();
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Damage);
  EXPECT_EQ(rig.cat->Power, 0);
  EXPECT_EQ(rig.cat->DamageFlg, 0);  // cleared at the end of the step
}

TEST_F(HurtTest, AnEnemyInItsDamageModeIsHarmlessUntilANewContactAfterIt) {
  // Built 3 units away so that its damage mode can be set before the first contact starts.
  Object* zaco = Touch("MouseZacoS(Clone)", "MouseZaco", "Enemy", {3, 0.7f, 0});
  test::SetDamageMode(*zaco, true);
  zaco->transform().SetPosition(rig.cat->transform().Position() + vec3(0.3f, 0.7f, 0));
  h.Step(3);
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Normal);
  test::SetDamageMode(*zaco, false);
  h.Step(3);  // the contact goes on: no new start
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Normal);
  // Taken out of reach for two frames so that the contact ends. The next move then counts as a new
  // start, which is what hurts.
  zaco->transform().SetPosition(rig.cat->transform().Position() + vec3(4, 0.7f, 0));
  h.Step(2);
  zaco->transform().SetPosition(rig.cat->transform().Position() + vec3(0.3f, 0.7f, 0));
  h.Step(2);
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Damage);
}

TEST_F(HurtTest, NothingHurtsWhileTheCatDashesOrSpins) {
  for (Cat::ModeType mode : {Cat::ModeType::Special, Cat::ModeType::Cyclone}) {
    rig.cat->Mode = mode;
    rig.cat->CycloneAttackCollider = -100;  // the spin goes on
    rig.button->AttackPower = 100;          // and so does the dash
    Object* weapon = Touch("Bat", "", "EnemyWeapon");
    Object* zaco = Touch("MouseZacoS(Clone)", "MouseZaco", "Enemy", {-0.3f, 0.7f, 0});
    // The mark is set by hand as well, so all three sources of a hurt are present at once: weapon,
    // enemy body and attack volume.
    rig.cat->DamageFlg = 1;
    h.Step(3);
    EXPECT_EQ(rig.cat->Mode, mode);
    EXPECT_EQ(rig.cat->Power, 1);
    Destroy(weapon);
    Destroy(zaco);
    // Lets the removals take effect before the next mode gets its own pair, so no old contact is
    // carried over.
    h.Step();
  }
}

TEST_F(HurtTest, ACoinIsPickedUpInEveryMode) {
  int coins = Params::CoinCount;
  for (Cat::ModeType mode : {Cat::ModeType::Normal, Cat::ModeType::Special, Cat::ModeType::Damage}) {
    SCOPED_TRACE(static_cast<int>(mode));
    rig.cat->Mode = mode;
    rig.cat->Power = 0;  // a hurt cat stays hurt
    rig.button->AttackPower = 100;
    // A coin lying against the cat (without the body that makes a dropped one jump).
    vec3 at = rig.cat->transform().Position() + vec3(0.6f, 0.5f, 0);
    h.Build({{"name", "Coin(Clone)"},
             {"tag", "Coin"},
             {"position", {at.x, at.y, at.z}},
             {"components", {{{"type", "SphereCollider"}, {"radius", 0.3}}, {{"type", "Coin"}, {"Count", 7}}}},
             {"children", {{{"name", "Coin"}, {"components", {{{"type", "MeshRenderer"}}}}}}}});
    h.Step(3);
    EXPECT_EQ(rig.cat->Mode, mode);
    // The assignment raises the expected total by 7 on each pass, ending at the start value plus
    // 21. A coin counted twice would already show 14 on the first pass.
    EXPECT_EQ(Params::CoinCount, coins += 7);
  }
}

// ---- Two life points ----

class TwoLivesTest : public HurtTest {
 protected:
  TwoLivesTest() : HurtTest(2) {}
};

TEST_F(TwoLivesTest, TheFirstHurtPlaysTheHurtClipThenTheCatIsNormalTheSecondKnocksItOut) {
  Object* weapon = Touch("Bat", "", "EnemyWeapon");
  h.Step(2);
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Damage);
  EXPECT_EQ(rig.cat->Power, 1);
  EXPECT_TRUE(rig.Playing(Cat::AnimationDamage00));
  EXPECT_EQ(Eyes(), rig.cat->CatEyeMaterial[1]);
  // With the first weapon gone, the second one below makes a new contact instead of continuing an
  // old one.
  Destroy(weapon);
  h.StepUntil([&] { return rig.cat->Mode == Cat::ModeType::Normal; });
  // Two frames from the fixture, two from this test and the 0.6 s clip make about 0.667 s. The
  // tolerance of 0.05 s is three frames.
  EXPECT_NEAR(h.world().Time(), 2 / 60.0 + 2 / 60.0 + 0.6, 0.05);  // the hurt clip's length
  EXPECT_EQ(Eyes(), rig.cat->CatEyeMaterial[0]);
  EXPECT_FALSE(rig.cat->ContinueFlg);
  Touch("Bat", "", "EnemyWeapon");
  h.Step(2);
  EXPECT_EQ(rig.cat->Power, 0);
  EXPECT_TRUE(rig.Playing(Cat::AnimationDamage01));
}

// ---- The share picture ----

TEST_F(TwoLivesTest, EveryHurtReplacesTheSharePictureWithAWholeOne) {
  const std::string file = Files::Path(Params::SocialFileName);
  Object* weapon = Touch("Bat", "", "EnemyWeapon");
  h.Step(2);
  test::Picture first = test::ReadPng(file);
  EXPECT_EQ(first.width, h.world().ScreenWidth());
  EXPECT_EQ(first.height, h.world().ScreenHeight());
  auto size = fs::file_size(file);
  Destroy(weapon);
  h.StepUntil([&] { return rig.cat->Mode == Cat::ModeType::Normal; });
  // Backdated by an hour so that a rewrite within the same tick of the file clock still shows as
  // newer.
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  // Read back instead of reusing the computed time, as the file system may round what it stores.
  auto stamp = fs::last_write_time(file);
  Touch("Bat", "", "EnemyWeapon");
  h.Step(2);
  EXPECT_GT(fs::last_write_time(file), stamp) << "written again";
  EXPECT_EQ(fs::file_size(file), size) << "replaced, not appended to";
  EXPECT_EQ(test::ReadPng(file).width, first.width);
  // Looks through the whole folder, so a temporary file left there under any name containing .tmp
  // fails the test.
  for (auto& e : fs::directory_iterator(fs::path(file).parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// ---- Continue ----

TEST_F(HurtTest, AContinueSpinsTheCatBackIntoPlayWithNormalEyesAndOneLife) {
  // A known number of charges, compared again at the end: the spin that brings the cat back must
  // not use one up.
  Params::AttackPowerCount = 2;
  Object* weapon = Touch("Bat", "", "EnemyWeapon");
  h.StepSeconds(1.7);
  ASSERT_TRUE(rig.cat->ContinueFlg);
  Destroy(weapon);
  rig.cat->ContinueFlg = false;  // taken by the game scene
  // Eyes, mode and life change within the call itself. The stars are gone and CycloneInit has
  // become Cyclone after the next step, so the checks stand on both sides of it.
  rig.cat->Contunue();
  EXPECT_EQ(Eyes(), rig.cat->CatEyeMaterial[0]);
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::CycloneInit);
  EXPECT_EQ(rig.cat->Power, 1);
  h.Step();
  EXPECT_EQ(rig.cat->object().Find("CatDamegeStarParticle(Clone)"), nullptr);
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Cyclone);
  h.StepSeconds(0.6);
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Normal);
  EXPECT_EQ(Params::AttackPowerCount, 2);
}

}  // namespace
}  // namespace ps

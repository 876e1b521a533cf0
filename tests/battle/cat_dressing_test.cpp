// The cat's dressing and the rest of its set-up at creation.
#include "battle/cat_dressing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "battle/cat.h"
#include "core/params.h"
#include "platform/anim/animation.h"
#include "platform/render/mesh.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"
#include "support/cat_fixture.h"

namespace ps {
namespace {

constexpr const char* kOrnaments[] = {"cat_necklace_bell00",  "cat_necklace_bell01",
                                      "cat_necklace_bell02",  "cat_necklace_coin",
                                      "cat_necklace_stone00", "cat_necklace_stone01",
                                      "cat_necklace_stone02", "cat_necklace_stone03"};

// Where the remaining ornament's material comes from: the model itself, or the cat's bell or coin
// array, indexed by the tier.
enum class Worn { Own, Bell, Coin };

struct Dressing {
  const char* name;
  // The cat number indexes CatMaterial. The other three are item numbers, where -1 means not worn.
  int cat, glove, boots, necklace;
  const char* ornament;  // the one left, or nullptr
  Worn ornament_material;
  // Index into the bell or coin materials. It isn't read when the ornament keeps its own material.
  int tier;
  const char* idle;
};

void PrintTo(const Dressing& d, std::ostream* os) { *os << d.name; }

class DressingTableTest : public ::testing::TestWithParam<Dressing> {};

// The part must exist and have a MeshRenderer, so the table test asserts the part before it calls
// this.
MaterialPtr MaterialOf(Object* part) { return part->Get<MeshRenderer>()->SharedMaterial(); }

TEST_P(DressingTableTest, WearsTheItemsAndKeepsOneOrnament) {
  const Dressing& d = GetParam();
  test::Harness h;
  // The numbers are set before the rig is built because the cat is dressed from them at its
  // creation. A later change wouldn't reach the parts checked here.
  Params::CatNo = d.cat;
  Params::GloveNo = d.glove;
  Params::BootsNo = d.boots;
  Params::NecklaceNo = d.necklace;
  test::CatRig rig = test::BuildCatRig(h);
  ASSERT_NE(rig.cat, nullptr);
  h.Step();  // removed parts disappear at the end of the frame
  Cat& cat = *rig.cat;

  auto* body = rig.Part("cat_normal_001")->Get<MeshRenderer>();
  // Stops the test here if a slot is missing, since both are indexed below.
  ASSERT_EQ(body->SharedMaterials().size(), 2u);
  EXPECT_EQ(body->SharedMaterials()[0], cat.CatMaterial[d.cat]);
  EXPECT_EQ(body->SharedMaterials()[1], cat.CatEyeMaterial[0]);
  // The cat's own list has to match what the renderer holds, slot by slot.
  EXPECT_EQ(cat.CatMaterials, body->SharedMaterials());
  EXPECT_EQ(cat.CatRenderer.Get(), body);

  // Gloves, boots and necklace all take their material from one array, CatItemMaterial, by item
  // number. With -1 the part itself is removed, not just left unpainted.
  for (auto [part, no] : {std::pair{"cat_glove", d.glove}, std::pair{"cat_boots", d.boots},
                          std::pair{"cat_necklace", d.necklace}}) {
    SCOPED_TRACE(part);
    if (no == -1) {
      EXPECT_EQ(rig.Part(part), nullptr);
    } else {
      ASSERT_NE(rig.Part(part), nullptr);
      EXPECT_EQ(MaterialOf(rig.Part(part)), cat.CatItemMaterial[no]);
    }
  }
  for (const char* o : kOrnaments) {
    SCOPED_TRACE(o);
    // The null test comes first, because comparing a std::string with a null pointer is undefined.
    // With no ornament named, all eight must be gone.
    if (!d.ornament || std::string(o) != d.ornament) {
      EXPECT_EQ(rig.Part(o), nullptr);
      continue;
    }
    ASSERT_NE(rig.Part(o), nullptr);
    if (d.ornament_material == Worn::Own) {
      // No array of the cat holds this material, so it is recognised by its colour, 64/255 or
      // about 0.25 in each channel, and not by pointer.
      EXPECT_EQ(MaterialOf(rig.Part(o))->color, Color(0x40 / 255.0f, 0x40 / 255.0f, 0x40 / 255.0f, 1));
    } else {
      EXPECT_EQ(MaterialOf(rig.Part(o)), d.ornament_material == Worn::Bell
                                             ? cat.CatItemBellMaterial[d.tier]
                                             : cat.CatItemCoinMaterial[d.tier]);
    }
  }
  EXPECT_TRUE(rig.anim->IsPlaying(d.idle));
}

// Necklaces run in groups of five. The remainder by 5 picks the ornament (0 a stone, 1 to 3 a
// bell, 4 the coin) and the quotient is the stone's number or the material tier. So 11 gives
// bell00 in tier 2, 14 the coin in tier 2 and 15 stone03. The idle clip follows the cat number
// modulo 4: 13 leaves 1, hence cat_b.
INSTANTIATE_TEST_SUITE_P(
    Cats, DressingTableTest,
    ::testing::Values(
        Dressing{"NothingWorn", 3, -1, -1, -1, nullptr, Worn::Own, 0, "cat_d_wait00"},
        Dressing{"ItemSevenEverywhere", 0, 7, 7, 7, "cat_necklace_bell01", Worn::Bell, 1,
                 "cat_a_wait00"},
        Dressing{"Necklace0FirstStone", 1, 0, -1, 0, "cat_necklace_stone00", Worn::Own, 0,
                 "cat_b_wait00"},
        Dressing{"Necklace3LastBellOfTier0", 2, -1, 2, 3, "cat_necklace_bell02", Worn::Bell, 0,
                 "cat_c_wait00"},
        Dressing{"Necklace4Coin", 4, -1, -1, 4, "cat_necklace_coin", Worn::Coin, 0, "cat_a_wait00"},
        Dressing{"Necklace5SecondStone", 5, 15, 0, 5, "cat_necklace_stone01", Worn::Own, 0,
                 "cat_b_wait00"},
        Dressing{"Necklace11FirstBellOfTier2", 12, 3, 4, 11, "cat_necklace_bell00", Worn::Bell, 2,
                 "cat_a_wait00"},
        Dressing{"Necklace14CoinOfTier2", 15, 14, 14, 14, "cat_necklace_coin", Worn::Coin, 2,
                 "cat_d_wait00"},
        Dressing{"Necklace15LastStone", 13, -1, 15, 15, "cat_necklace_stone03", Worn::Own, 0,
                 "cat_b_wait00"}),
    [](const ::testing::TestParamInfo<Dressing>& i) { return std::string(i.param.name); });

TEST(CatClipTableTest, EveryCatHasTheRigOfItsNumberModuloFour) {
  std::set<std::string> names;
  for (auto& row : CatClips::AnimationName)
    for (auto& n : row) names.insert(n);
  // A set drops repeats, so a name entered twice in the table by mistake would bring the count
  // below 72.
  EXPECT_EQ(names.size(), 72u);
  EXPECT_EQ(CatClips::AnimationName[0][CatClips::AnimationAttackKetsu], "cat_a_attack_ketsu");
  EXPECT_EQ(CatClips::AnimationName[3][CatClips::AnimationWalk], "cat_d_walk");
  EXPECT_EQ(CatClips::AnimationName[1][CatClips::AnimationAttackUpR], "cat_b_attack2_r");
  // Plain column numbers here pin the order of the table itself, which the named constants rely
  // on.
  EXPECT_EQ(CatClips::AnimationName[2][9], "cat_c_ketsu_wait01");
  EXPECT_EQ(CatClips::AnimationName[2][11], "cat_c_roll_down");
  test::Harness h;  // resets Params afterwards
  for (int k = 0; k < 16; ++k) {
    Params::CatNo = k;
    // The std::string has to come first: adding a character to a bare literal would move the
    // pointer instead of appending. Cat 6 leaves 2, so its clip is cat_c_wait00.
    EXPECT_EQ(CatClips::Clip(CatClips::AnimationWait00),
              std::string("cat_") + "abcd"[k % 4] + "_wait00")
        << "cat " << k;
  }
}

// A dressing of the title's and the shop's kind: parts by full path from the scene root.
TEST(CatDressingTest, FromTheSceneRootWithTheirPrefix) {
  test::Harness h;
  // Cat 6 uses the cat_c clips. Necklace 9 is 1 times 5 plus 4, so the coin stays and takes the
  // material of tier 1.
  Params::CatNo = 6;
  Params::GloveNo = 2;
  Params::BootsNo = -1;
  Params::NecklaceNo = 9;
  Json model = test::FixtureCatModel();
  // Renamed so that the parts lie under the prefix given to DressCat below.
  model["name"] = "cat";
  Object* root = h.Build({{"name", "Cat"}, {"children", {{{"name", "Cat"}, {"children", {model}}}}}});
  ASSERT_NE(root, nullptr);
  CatWardrobe w;
  // A separate material in every slot lets the pointer checks tell which index was taken.
  for (int i = 0; i < 16; ++i) {
    w.CatMaterial[i] = std::make_shared<Material>();
    w.CatItemMaterial[i] = std::make_shared<Material>();
  }
  for (int i = 0; i < 3; ++i) {
    w.CatItemCoinMaterial[i] = std::make_shared<Material>();
    w.CatItemBellMaterial[i] = std::make_shared<Material>();
  }
  w.CatEyeMaterial = {std::make_shared<Material>(), std::make_shared<Material>()};
  DressedCat d = DressCat(nullptr, "Cat/Cat/cat/", w);
  h.Step();
  ASSERT_TRUE(d.body);
  EXPECT_EQ(d.body->SharedMaterials()[0], w.CatMaterial[6]);
  EXPECT_EQ(MaterialOf(h.Find("Cat/Cat/cat/cat_glove")), w.CatItemMaterial[2]);
  EXPECT_EQ(h.Find("Cat/Cat/cat/cat_boots"), nullptr);
  EXPECT_EQ(MaterialOf(h.Find("Cat/Cat/cat/cat_necklace_coin")), w.CatItemCoinMaterial[1]);
  EXPECT_EQ(h.Find("Cat/Cat/cat/cat_necklace_stone01"), nullptr);
  ASSERT_TRUE(d.animation);
  EXPECT_TRUE(d.animation->IsPlaying("cat_c_wait00"));
  // Exchanges slot 1 alone, so the skin in slot 0 is checked again afterwards.
  d.SetEyes(w.CatEyeMaterial[1]);
  EXPECT_EQ(d.body->SharedMaterials()[1], w.CatEyeMaterial[1]);
  EXPECT_EQ(d.body->SharedMaterials()[0], w.CatMaterial[6]);
}

TEST(CatDressingTest, AMissingPartOrMaterialIsSkipped) {
  test::Harness h;
  Params::NecklaceNo = 2;
  Json model = test::FixtureCatModel();
  // Removed by position, so this relies on the order of the children in the fixture model.
  model["children"].erase(1);  // no socks
  Object* o = h.Build({{"name", "Preview"}, {"children", {model}}});
  CatWardrobe w;  // every material left out
  DressedCat d = DressCat(o, "Cat.001/", w);
  h.Step();
  ASSERT_TRUE(d.body);
  // An empty wardrobe entry must not overwrite slot 0 with null.
  EXPECT_NE(d.body->SharedMaterials()[0], nullptr);  // the model's own skin stays
  // Necklace 2 still keeps bell01 and loses bell00: choosing the ornament depends neither on the
  // missing part nor on the materials.
  EXPECT_NE(o->Find("Cat.001/cat_necklace_bell01"), nullptr);
  EXPECT_EQ(o->Find("Cat.001/cat_necklace_bell00"), nullptr);
}

// ---- The rest of the battle cat's creation ----

TEST(CatCreationTest, VolumesOffMarkerHiddenFacingPlusXCameraBehind) {
  test::Harness h;
  Json cat = test::FixtureCat();
  // Off the origin, so the camera checks show an offset from the cat: 3 + 2.5 = 5.5 in x and 4 -
  // 11 = -7 in z.
  cat["position"] = {3, 0, 4};
  test::CatRig rig = test::BuildCatRig(h, cat);
  Cat& c = *rig.cat;
  for (const char* v : test::kCatVolumes) {
    ASSERT_NE(c.object().Find(v), nullptr) << v;
    // ActiveSelf is the volume's own switch, so an inactive parent couldn't make this pass.
    EXPECT_FALSE(c.object().Find(v)->ActiveSelf()) << v;
  }
  EXPECT_TRUE(c.Joybutton);
  EXPECT_TRUE(c.SoundController);
  EXPECT_FALSE(h.Find("Target")->ActiveSelf());
  EXPECT_NEAR(c.transform().EulerAnglesWorld().y, 90, 1e-3);
  vec3 cam = h.Find("Main Camera Game")->transform().Position();
  EXPECT_NEAR(cam.x, 5.5f, 1e-4);
  EXPECT_NEAR(cam.y, 11.5f, 1e-4);
  EXPECT_NEAR(cam.z, -7, 1e-4);
  EXPECT_EQ(c.Speed, 6);
  EXPECT_EQ(c.Power, 1);
  EXPECT_EQ(c.Mode, Cat::ModeType::Normal);
}

struct SavedCombo {
  int combo;
  bool shown;
  // Compared only when the gauge is shown.
  float value;
};
void PrintTo(const SavedCombo& s, std::ostream* os) { *os << "combo " << s.combo; }

class ComboGaugeAtCreationTest : public ::testing::TestWithParam<SavedCombo> {};

TEST_P(ComboGaugeAtCreationTest, ShowsTheSavedCombo) {
  test::Harness h;
  Params::ComboCount = GetParam().combo;
  // The rig is a temporary, but the objects it built belong to the world and can still be found
  // below.
  ASSERT_NE(test::BuildCatRig(h).cat, nullptr);
  Object* fill = h.Find("CanvasGame/Combo/Slider/Fill Area/Fill");
  EXPECT_EQ(fill->ActiveSelf(), GetParam().shown);
  if (GetParam().shown) {
    EXPECT_NEAR(h.Get<Slider>("CanvasGame/Combo/Slider")->value, GetParam().value, 1e-6);
  }
}

// The gauge shows (combo - 1) modulo 10, divided by 9, and is hidden when that is 0 or there is no
// combo. So 5 gives 4/9, 12 gives 1/9, 20 gives a full 1, and 1 and 21 show nothing.
INSTANTIATE_TEST_SUITE_P(Saved, ComboGaugeAtCreationTest,
                         ::testing::Values(SavedCombo{0, false, 0}, SavedCombo{1, false, 0},
                                           SavedCombo{21, false, 0}, SavedCombo{20, true, 1},
                                           SavedCombo{5, true, 4 / 9.0f},
                                           SavedCombo{12, true, 1 / 9.0f}),
                         [](const ::testing::TestParamInfo<SavedCombo>& i) {
                           return "Combo" + std::to_string(i.param.combo);
                         });

}  // namespace
}  // namespace ps

// The models under assets/Models: each builds headless, its clips move only its own parts,
// and it offers the parts and clips that the battle, enemy, title and shop code look up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "support/harness.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

// Walks the asset folders and builds each model in a headless harness, then checks the built
// object tree against what other code needs from it. File lists come from disk, so a new model or
// material is tested without an edit here, while the contract table is written by hand and drives
// one parameterized test per row. Later tests compare material slots, joint positions and loop
// modes on freshly built models. Asset names are paths from the assets folder with forward slashes
// and no extension.
std::vector<std::string> FilesUnder(const std::string& folder, const std::string& ext) {
  std::vector<std::string> out;
  fs::path root = fs::path(DefaultAssetsDir()) / folder;
  // A missing folder gives an empty list instead of an exception from the iterator. Callers that
  // need files must check for that themselves, as a loop over nothing passes.
  if (!fs::exists(root)) return out;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ext)
      out.push_back(
          (fs::path(folder) / fs::relative(e.path(), root)).replace_extension().generic_string());
  // Directory iteration has no specified order, so sorting keeps the order of failures the same
  // from machine to machine.
  std::sort(out.begin(), out.end());
  return out;
}

// Null entries are skipped, so the result can be shorter than the player's clip list and its
// indexes need not match.
std::vector<std::string> ClipNames(const Animation& a) {
  std::vector<std::string> names;
  for (const ClipPtr& c : a.clips)
    if (c) names.push_back(c->name);
  return names;
}

TEST(ModelsTest, EachBuildsHeadlessAndAnimatesOnlyItsOwnParts) {
  std::vector<std::string> models = FilesUnder("Models", ".json");
  // This floor catches a wrong assets folder or a failed listing, which would otherwise leave the
  // loop with nothing to check and the test green.
  ASSERT_GE(models.size(), 20u);
  for (const std::string& path : models) {
    SCOPED_TRACE(path);
    // Each model gets its own world, so objects left by one cannot hide a fault in the next.
    test::Harness h;
    std::string error;
    Object* root = Assets::Instantiate(h.world(), path, nullptr, &error);
    ASSERT_NE(root, nullptr) << error;
    for (Animation* a : root->GetAllInChildren<Animation>(true)) {
      for (const ClipPtr& clip : a->clips) {
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length, 0) << clip->name;
        // Curve paths are resolved from the object that holds the player, not from the model's
        // root. The three checks below keep a clip inside that object's descendants: no step
        // upwards, a target that exists, and not the player itself.
        for (const auto& curve : clip->curves) {
          EXPECT_EQ(curve.path.find(".."), std::string::npos)
              << clip->name << " reaches outside its player: " << curve.path;
          EXPECT_NE(a->object().Find(curve.path), nullptr)
              << clip->name << " animates a part the model lacks: " << curve.path;
          // An empty path stands for the player's own object. A curve there would fight with
          // whoever places the model in the world.
          EXPECT_NE(curve.path, "") << clip->name << " moves the player's own object";
        }
      }
    }
    for (MeshRenderer* r : root->GetAllInChildren<MeshRenderer>(true)) {
      // A renderer without a mesh has nothing to draw, so it may lack a material.
      if (r->mesh == MeshKind::None) continue;
      EXPECT_NE(r->DrawMaterial(), nullptr) << r->object().Path() << " draws with no material";
    }
    // Stepping runs the model's components after the build, so a crash in their first updates
    // shows up under this model's trace.
    h.Step(2);
  }
}

// Every clip file in a model's folder is one of that model's clips: nothing stale is left.
TEST(ModelsTest, EveryClipFileBelongsToItsModel) {
  for (const std::string& path : FilesUnder("Models", ".json")) {
    // The stem ties the two folders together: "Models/Cat" has its last slash at index 6, so the
    // stem is "Cat" and the clips are sought under "Animations/Cat".
    std::string stem = path.substr(path.rfind('/') + 1);
    std::vector<std::string> files = FilesUnder("Animations/" + stem, ".anim");
    // A model without a clip folder of its own is fine; it may have no animation or borrow the
    // clips of another model.
    if (files.empty()) continue;
    SCOPED_TRACE(path);
    test::Harness h;
    Object* root = Assets::Instantiate(h.world(), path);
    ASSERT_NE(root, nullptr);
    // Names are pooled over all players in the model, so a clip counts as used when at least one
    // of them holds it.
    std::set<std::string> names;
    for (Animation* a : root->GetAllInChildren<Animation>(true))
      for (const std::string& n : ClipNames(*a)) names.insert(n);
    // Only the file's base name is compared, so a clip's file name must equal the name stored in
    // the clip. The check runs one way: a player may hold clips that have no file in this folder.
    for (const std::string& f : files)
      EXPECT_TRUE(names.count(f.substr(f.rfind('/') + 1))) << f << " is used by no player";
  }
}

TEST(ModelsTest, EveryMaterialFileLoads) {
  test::Harness h;
  std::vector<std::string> mats = FilesUnder("Materials", ".mat");
  ASSERT_FALSE(mats.empty());
  // A non-fatal check lets one run list each material that fails instead of stopping at the first.
  for (const std::string& m : mats) EXPECT_NE(LoadMaterial(m), nullptr) << m;
}

// ---- What the game code looks up

struct Player {
  std::string path;  // the object with the Animation, from the model's root
  // Names the player must hold. Extra clips on the player are not an error.
  std::vector<std::string> clips;
};

// The least a model must offer. Extra parts and players pass, so a row changes only when code
// starts or stops looking something up.
struct Contract {
  std::string model;
  std::vector<std::string> parts;  // paths from the root
  std::vector<Player> players;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const Contract& c, std::ostream* os) { *os << c.model; }

// Crosses four rigs with eighteen motions, giving 72 names from "cat_a_attack_ketsu" to
// "cat_d_walk". Each rig needs the full set, so a motion missing from one rig fails the Cat row.
std::vector<std::string> CatClips() {
  std::vector<std::string> out;
  for (const char* rig : {"a", "b", "c", "d"})
    for (const char* e :
         {"attack_ketsu", "attack_l", "attack_r", "attack2_l", "attack2_r", "damage00", "damage01",
          "damage02", "ketsu_wait00", "ketsu_wait01", "ketsu_wait02", "roll_down", "roll_up",
          "wait00", "wait01", "wait02", "wait03", "walk"})
      out.push_back(std::string("cat_") + rig + "_" + e);
  return out;
}

const std::vector<std::string> kEnemyParts = {"Particle", "Shadow"};

// The first list is taken by value, so appending to it leaves the caller's list unchanged.
// Duplicates are kept.
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Contract> Contracts() {
  // The trailing slash lets a part name be appended directly, as in the MouseSlim row, where two
  // parts hang deep in the joint chain. Renaming a joint on the way breaks both lookups.
  const std::string arm = "mouse_slim/Bone/Bone_001/Bone_004_R/Bone_004_R_001/Bone_004_R_002/";
  std::vector<std::string> robot_clips, slim_clips, fat_clips;
  // Adds six robot clips, three slim and three fat. The inserts below bring the lists to eight,
  // six and six.
  for (const char* k : {"00", "01", "02"}) {
    robot_clips.push_back(std::string("mouse_robot_walk") + k);
    robot_clips.push_back(std::string("mouse_robot_attack") + k);
    slim_clips.push_back(std::string("mouse_slim_attack") + k);
    fat_clips.push_back(std::string("mouse_fat_attack") + k);
  }
  robot_clips.insert(robot_clips.end(), {"mouse_robot_damage", "mouse_robot_wait"});
  slim_clips.insert(slim_clips.end(), {"mouse_slim_walk", "mouse_slim_damage", "mouse_slim_dance"});
  fat_clips.insert(fat_clips.end(), {"mouse_fat_walk", "mouse_fat_damage", "mouse_fat_wait"});
  const std::vector<std::string> box_clips = {"item_rotation", "mouse_box_open"};
  // An empty part in a row means the root itself, and an empty player path means the Animation
  // sits on the root. A row with no parts and no players, such as MouseMissile, still checks that
  // the model builds.
  return {
      {"Cat",
       {"cat_normal_001", "cat_boots", "cat_glove", "cat_necklace", "cat_necklace_bell00",
        "cat_necklace_bell01", "cat_necklace_bell02", "cat_necklace_coin", "cat_necklace_stone00",
        "cat_necklace_stone01", "cat_necklace_stone02", "cat_necklace_stone03"},
       {{"", CatClips()}}},
      {"Mouse",
       {"mouse_zaco_001"},
       {{"",
         {"mouse_zaco_walk", "mouse_zaco_damage", "mouse_zaco_ball", "mouse_zaco_balloon",
          "mouse_zaco_hopping00", "mouse_zaco_hopping01"}}}},
      {"MouseZaco",
       With({"mouse_zaco_001"}, kEnemyParts),
       {{"", {"mouse_zaco_walk", "mouse_zaco_damage"}}}},
      {"MouseBall", With({"mouse_ball"}, kEnemyParts), {}},
      {"MouseBallZaco",
       With({"mouse_ball", "mouse_zaco/mouse_zaco_001"}, kEnemyParts),
       {{"mouse_zaco", {"mouse_zaco_ball", "mouse_zaco_damage"}}}},
      {"MouseBalloonZaco",
       With({"mouse_balloon", "mouse_zaco/mouse_zaco_001"}, kEnemyParts),
       {{"mouse_zaco", {"mouse_zaco_balloon", "mouse_zaco_damage"}}}},
      {"MouseHopingZaco",
       With({"mouse_hoping/mouse_hoping_001", "mouse_zaco/mouse_zaco_001"}, kEnemyParts),
       {{"mouse_hoping", {"mouse_hoping00"}},
        {"mouse_zaco", {"mouse_zaco_hopping00", "mouse_zaco_hopping01", "mouse_zaco_damage"}}}},
      {"MouseBird",
       With({"mouse_bird_001"}, kEnemyParts),
       {{"", {"mouse_bird_walk", "mouse_bird_damage", "mouse_bird_missile"}}}},
      {"MouseMissile", {}, {}},
      {"MouseMissileAttack", {""}, {}},
      {"MousePunching",
       With({"mouse_punching_001"}, kEnemyParts),
       {{"", {"mouse_punching_wait", "mouse_punching_damage"}}}},
      {"MouseBoxM", With({"mouse_box_001", "mouse_box"}, kEnemyParts), {{"", box_clips}}},
      {"MouseBoxS", With({"mouse_box_001", "mouse_box"}, kEnemyParts), {{"", box_clips}}},
      {"MouseBoxMouse", {"Particle"}, {}},
      {"MouseDaruma",
       {"MouseDarumaMain/mouse_daruma_head", "MouseDarumaMain/mouse_daruma_body00",
        "MouseDarumaMain/mouse_daruma_body01", "MouseDarumaMain/mouse_daruma_body02",
        "MouseDarumaMain/mouse_daruma_body03", "MouseDarumaDamage", "MouseDarumaDamage/Particle",
        "Particle", "Shadow"},
       {}},
      {"MouseTrainBase",
       {"PosBase/Pos00", "PosBase/Pos01", "PosBase/Pos02", "PosBase/Pos03", "PosBase/Pos04",
        "PosBase/Pos05", "PosBase/Pos06", "PosBase/Pos07"},
       {}},
      {"MouseTrain",
       With({"mouse_train_001"}, kEnemyParts),
       {{"", {"mouse_train_walk", "mouse_train_damage"}}}},
      {"StoneA", kEnemyParts, {}},
      {"StoneB", kEnemyParts, {}},
      {"StoneC", kEnemyParts, {}},
      {"StoneD", kEnemyParts, {}},
      {"MouseRobot",
       With({"mouse_robot_001", "Particle2", "Particle3", "MouseRobotAttack"}, kEnemyParts),
       {{"", robot_clips}}},
      {"MouseSlim",
       With({"mouse_slim_001", arm + "Particle2", arm + "MouseSlimAttack"}, kEnemyParts),
       {{"", slim_clips}}},
      {"MouseFat", With({"mouse_fat_001"}, kEnemyParts), {{"", fat_clips}}},
      {"MouseFatAttack", {}, {}},
      {"Coin", {"Coin", "Particle"}, {}},
  };
}

class ModelContractTest : public ::testing::TestWithParam<Contract> {};

TEST_P(ModelContractTest, OffersTheNamedPartsAndClips) {
  const Contract& c = GetParam();
  test::Harness h;
  std::string error;
  Object* root = Assets::Instantiate(h.world(), "Models/" + c.model, nullptr, &error);
  ASSERT_NE(root, nullptr) << error;
  // Missing parts are reported together, while a missing player object or Animation below ends the
  // test because the following lines would dereference it.
  for (const std::string& part : c.parts) EXPECT_NE(root->Find(part), nullptr) << part;
  for (const Player& p : c.players) {
    // For an empty path this relies on Find returning the object it was called on, which most rows
    // with clips depend on.
    Object* o = root->Find(p.path);
    ASSERT_NE(o, nullptr) << p.path;
    Animation* a = o->Get<Animation>();
    ASSERT_NE(a, nullptr) << "no animation player on '" << p.path << "'";
    std::vector<std::string> have = ClipNames(*a);
    for (const std::string& clip : p.clips)
      EXPECT_NE(std::find(have.begin(), have.end(), clip), have.end()) << clip;
  }
}

// The model name becomes the test's suffix, so names in the table must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Models, ModelContractTest, ::testing::ValuesIn(Contracts()),
                         [](const auto& info) { return info.param.model; });

// The renderers whose materials the game swaps: the cat's body has the skin and eye slots,
// the slim boss flashes slot 1 of two, the coin and the blast fade their alpha.
TEST(ModelsTest, SwappedMaterialsSitWhereTheCodeLooks) {
  test::Harness h;
  // Builds a new instance on each call and yields null if the model, the part or its renderer is
  // missing, so one assertion at the caller covers all three.
  auto renderer = [&](const std::string& model, const std::string& part) -> MeshRenderer* {
    Object* root = Assets::Instantiate(h.world(), "Models/" + model);
    Object* o = root ? root->Find(part) : nullptr;
    return o ? o->Get<MeshRenderer>() : nullptr;
  };
  MeshRenderer* cat = renderer("Cat", "cat_normal_001");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->SharedMaterials().size(), 2u) << "skin and eyes";
  MeshRenderer* slim = renderer("MouseSlim", "mouse_slim_001");
  ASSERT_NE(slim, nullptr);
  // Slot 1 is the second entry, so at least two slots are needed; more would do no harm.
  EXPECT_GE(slim->SharedMaterials().size(), 2u);
  for (auto [model, part] : {std::pair{"Coin", "Coin"}, std::pair{"MouseMissileAttack", ""}}) {
    MeshRenderer* r = renderer(model, part);
    ASSERT_NE(r, nullptr) << model;
    ASSERT_NE(r->SharedMaterial(), nullptr) << model;
    EXPECT_TRUE(r->SharedMaterial()->transparent) << model << " must show its alpha";
  }
  // The parts drawn by a holder follow it: a swap on the holder reaches every primitive.
  int drawn_from_body = 0;
  // The body is a direct child of the model, so its parent is the model's root and the search
  // covers the body's siblings too.
  Object* cat_root = cat->object().Parent();
  // Counts renderers whose material owner is the body's renderer. A part that lost this link would
  // keep its old look after a skin change.
  for (MeshRenderer* r : cat_root->GetAllInChildren<MeshRenderer>(true))
    if (r->material_owner.Get() == cat) ++drawn_from_body;
  EXPECT_GE(drawn_from_body, 15) << "body, head, ears, legs and tail draw from cat_normal_001";
}

// Copied under the names the battle and the shop use, the cat's items move with the joints
// they dress: every joint an item copies stands where the body's own joint stands, in every
// clip, so a sock stays on its paw and the bell on the body.
TEST(ModelsTest, NestedCatItemsFollowTheirJoints) {
  test::Harness h;
  // Two nestings with repeated names check that clip paths are resolved from the player and not
  // from the top of the tree. The shop copy is also doubled in size, so the joints must agree
  // under a scaled parent.
  Object* battle = h.Build(Json::parse(R"({"name": "Cat", "children": [
      {"template": "Models/Cat", "name": "Cat.001"}]})"));
  Object* shop = h.Build(Json::parse(R"({"name": "Cat", "children": [{"name": "Cat", "children": [
      {"template": "Models/Cat", "name": "cat", "scale": [2, 2, 2]}]}]})"));
  ASSERT_NE(battle, nullptr);
  ASSERT_NE(shop, nullptr);
  for (Object* model : {battle->Find("Cat.001"), shop->Find("Cat/cat")}) {
    ASSERT_NE(model, nullptr);
    SCOPED_TRACE(model->Path());
    Animation* a = model->Get<Animation>();
    ASSERT_NE(a, nullptr);
    Object* body = model->Find("cat_normal_001");
    ASSERT_NE(body, nullptr);
    // One clip from each of the four rigs, with a different motion for each, keeps the run short
    // while still touching every rig.
    for (const char* clip : {"cat_a_walk", "cat_b_attack2_r", "cat_d_roll_up", "cat_c_damage01"}) {
      ASSERT_TRUE(a->Play(clip));
      // Time is set after Play, and Sample then writes the pose without stepping the world. At 0.6
      // of the length, a 1 s clip is read at 0.6 s, away from the first and last poses where
      // joints could agree by chance.
      a->GetState(clip)->time = a->ClipLength(clip) * 0.6f;
      a->Sample();
      int compared = 0;
      for (Object* item : model->Children()) {
        // What remains are the items: children of the model, other than the body, that carry a
        // renderer.
        if (item == body || !item->Get<MeshRenderer>()) continue;
        // Depth-first walk with an explicit stack. Each entry keeps the path from the item, so a
        // grandchild is stored as "child/grandchild" and the same path can be looked up under the
        // body.
        std::vector<std::pair<std::string, Object*>> todo{{"", item}};
        while (!todo.empty()) {
          auto [rel, o] = todo.back();
          todo.pop_back();
          for (Object* c : o->Children())
            todo.push_back({rel + (rel.empty() ? "" : "/") + c->Name(), c});
          // The item's own object is no joint and has an empty path, which Find would resolve to
          // the body itself.
          Object* twin = rel.empty() ? nullptr : body->Find(rel);
          // Objects with no counterpart under the body are passed over, so a renamed joint would
          // drop out silently here; the total below is what catches it.
          if (!twin) continue;
          ++compared;
          EXPECT_LT(Distance(o->transform().Position(), twin->transform().Position()), 1e-4f)
              << clip << ": " << item->Name() << "/" << rel;
          EXPECT_LT(Angle(o->transform().Rotation(), twin->transform().Rotation()), 0.5f)
              << clip << ": " << item->Name() << "/" << rel;
        }
      }
      // 5 + 3 + 1 + 8 = 17 joints must have been compared. Without this count the test could pass
      // with no comparison made.
      EXPECT_EQ(compared, 17) << "socks 5, gloves 3, band 1, ornaments 8 joints";
    }
  }
}

// Clips whose end the game waits for play once; those it leaves running loop.
TEST(ModelsTest, ClipsEndWhereTheGameWaitsForThem) {
  struct Case {
    // The player is a path from the model's root, empty when the Animation sits on the root.
    std::string model, player, clip;
    AnimationClip::Loop loop;
  };
  using L = AnimationClip::Loop;
  std::vector<Case> cases;
  // Nine clips that play once and nine that loop for each rig cover all 18 motions of CatClips, so
  // a motion added there needs a loop mode here.
  for (const char* rig : {"a", "b", "c", "d"}) {
    std::string cat = std::string("cat_") + rig + "_";
    for (const char* e : {"attack_l", "attack_r", "attack2_l", "attack2_r", "damage00", "damage01",
                          "wait01", "roll_up", "roll_down"})
      cases.push_back({"Cat", "", cat + e, L::Once});
    for (const char* e : {"walk", "wait00", "wait02", "wait03", "damage02", "ketsu_wait00",
                          "ketsu_wait01", "ketsu_wait02", "attack_ketsu"})
      cases.push_back({"Cat", "", cat + e, L::Loop});
  }
  cases.insert(cases.end(), {
                                {"MousePunching", "", "mouse_punching_damage", L::Once},
                                {"MouseBoxM", "", "mouse_box_open", L::Once},
                                {"MouseHopingZaco", "mouse_hoping", "mouse_hoping00", L::Once},
                                {"Mouse", "", "mouse_zaco_hopping00", L::Once},
                                {"MouseRobot", "", "mouse_robot_attack00", L::Once},
                                {"MouseSlim", "", "mouse_slim_attack02", L::Once},
                                {"MouseFat", "", "mouse_fat_attack01", L::Once},
                                {"Mouse", "", "mouse_zaco_walk", L::Loop},
                                {"MouseRobot", "", "mouse_robot_walk02", L::Loop},
                            });
  test::Harness h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    Object* root = Assets::Instantiate(h.world(), "Models/" + c.model);
    ASSERT_NE(root, nullptr);
    Animation* a = root->Find(c.player)->Get<Animation>();
    ASSERT_NE(a, nullptr);
    // The loop mode is read from the clip itself; nothing is played.
    const AnimationClip* clip = a->GetClip(c.clip);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->loop, c.loop);
  }
  // The robot's swing, played at speed 1.5, lasts past its hit window (1.1 to 1.3 s).
  Object* robot = Assets::Instantiate(h.world(), "Models/MouseRobot");
  // Speed 1.5 shortens the swing, so each clip must be longer than 1.3 * 1.5 = 1.95 s. A 2.1 s
  // clip lasts 1.4 s and passes; a 1.8 s clip lasts 1.2 s and fails.
  for (const char* k : {"00", "01", "02"})
    EXPECT_GT(robot->Get<Animation>()->ClipLength(std::string("mouse_robot_attack") + k) / 1.5f,
              1.3f);
}

}  // namespace
}  // namespace ps

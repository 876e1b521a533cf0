// Pictures of the models as the battle camera sees them (high, looking down at about 45
// degrees), lit, with their shadows, drawn offscreen. Each picture checks that every model
// placed in it shows where it stands (kept in $PAWSTRIKE_SHOTS when it is set, to look at
// them).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "support/offscreen.h"
#include "support/picture.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 960, kHeight = 540;

// Finds the material by its number alone: 5 gives the prefix "cat_skin05", and the first file that
// starts with it is returned without its extension. A directory walk has no fixed order, so a
// number should belong to one material. No match gives an empty string.
std::string Skin(int k) {
  // The skins are named by number first: "Materials/Cat/cat_skin05_grey_tabby".
  fs::path dir = fs::path(DefaultAssetsDir()) / "Materials/Cat";
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "cat_skin%02d", k);
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0)
      return "Materials/Cat/" + e.path().stem().string();
  return "";
}

// Pads the number to two digits: "cat_item" and 7 give "Materials/Cat/cat_item07".
std::string Numbered(const char* stem, int k) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Materials/Cat/%s%02d", stem, k);
  return buf;
}

class ModelGalleryTest : public test::OffscreenTest {
 protected:
  ModelGalleryTest() : OffscreenTest(kWidth, kHeight) {}

  // A floor, a light and the battle camera's view of `target` from `distance` times its
  // height in battle (11.5 up, 11 back).
  void Stage(vec3 target, float distance) {
    std::string error;
    Object* stage = BuildFromJson(*world_, Json::parse(R"({"name": "Stage", "children": [
      {"name": "Main Camera", "components": [{"type": "Camera", "clear_color": "#8fd3f0"}]},
      {"name": "Light", "rotation": [52, 28, 0], "components": [{"type": "Light",
       "intensity": 0.75, "ambient": [0.42, 0.42, 0.46, 1]}]},
      {"name": "Floor", "scale": [60, 1, 60], "components": [{"type": "MeshRenderer",
       "mesh": "Plane", "material": {"color": "#cdbf9c"}}]}]})"),
                                  "gallery stage", nullptr, &error);
    ASSERT_NE(stage, nullptr) << error;
    Object* cam = stage->Find("Main Camera");
    cam->transform().SetPosition(target + vec3(0, 11.5f, -11) * distance);
    cam->transform().SetEulerAngles({std::atan2(11.5f, 11.0f) * kRad2Deg, 0, 0});
    camera_ = cam->Get<Camera>();
  }

  // A copy of a model standing at `at`, turned by yaw; `mark` is a point (from its origin)
  // that must show in the picture.
  Object* Place(const std::string& model, vec3 at, float yaw, vec3 mark, float scale = 1) {
    std::string error;
    Object* o = Assets::Instantiate(*world_, "Models/" + model, nullptr, &error);
    EXPECT_NE(o, nullptr) << error;
    // EXPECT_NE does not leave the function, so a model that failed to load returns here and adds
    // no mark.
    if (!o) return nullptr;
    o->transform().SetPosition(at);
    o->transform().SetEulerAngles({0, yaw, 0});
    o->transform().SetLocalScale(vec3(scale));
    // The mark is scaled but not turned by the yaw, so a point off the vertical axis fits only at
    // yaw 0, as for the train ring. A coin at height 0.3 with mark 0.26 and scale 1.6 is checked
    // at 0.3 + 0.416 = 0.716.
    marks_.push_back({model, at + mark * scale});
    return o;
  }

  // Holds a clip at time t (the next frame advances it by one step).
  static void Pose(Object* player, const std::string& clip, float t) {
    Animation* a = player->Get<Animation>();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->Play(clip)) << clip;
    // The time is set after Play has chosen the clip, and Sample then puts the model into that
    // pose at once.
    a->GetState(clip)->time = t;
    a->Sample();
  }

  // The dressing rule of the battle cat, for the pictures: skin, items (-1 none) and the
  // one ornament that the necklace number leaves.
  void Dress(Object* cat, int skin, int glove, int socks, int necklace) {
    auto part = [&](const char* name) { return cat->Find(name); };
    auto set = [&](const char* name, const std::string& mat) {
      part(name)->Get<MeshRenderer>()->SetSharedMaterial(LoadMaterial(mat));
    };
    MeshRenderer* body = part("cat_normal_001")->Get<MeshRenderer>();
    // The order matters: the body's first material is the skin, the second the eyes.
    body->SetSharedMaterials(
        {LoadMaterial(Skin(skin)), LoadMaterial("Materials/Cat/cat_eye_normal")});
    // A negative number removes the part; any other gives it the item material of that number.
    for (auto [name, k] : {std::pair{"cat_boots", socks}, std::pair{"cat_glove", glove},
                           std::pair{"cat_necklace", necklace}}) {
      if (k < 0)
        world_->Destroy(part(name));
      else
        set(name, Numbered("cat_item", k));
    }
    // Stays empty for necklace -1, in which case the last loop removes all eight ornaments.
    std::string keep;
    if (necklace == 15) keep = "cat_necklace_stone03";
    if (necklace >= 0 && necklace < 15) {
      // Numbers 0 to 14 form three tiers of five slots: slot 0 is a stone, 1 to 3 a bell, 4 a
      // coin. For a stone the tier picks the part; for a bell the slot picks the part and the tier
      // its material. So 13 is tier 2, slot 3: part bell02 with material cat_bell02. Number 15
      // lies outside this grid and is handled above.
      int tier = necklace / 5, slot = necklace % 5;
      if (slot == 0) keep = "cat_necklace_stone0" + std::to_string(tier);
      if (slot >= 1 && slot <= 3) {
        keep = "cat_necklace_bell0" + std::to_string(slot - 1);
        set(keep.c_str(), Numbered("cat_bell", tier));
      }
      if (slot == 4) {
        keep = "cat_necklace_coin";
        set(keep.c_str(), Numbered("cat_coin", tier));
      }
    }
    for (const char* o : {"cat_necklace_bell00", "cat_necklace_bell01", "cat_necklace_bell02",
                          "cat_necklace_coin", "cat_necklace_stone00", "cat_necklace_stone01",
                          "cat_necklace_stone02", "cat_necklace_stone03"})
      if (keep != o) world_->Destroy(part(o));
  }

  Object* Cat(vec3 at, float yaw, int skin, int glove, int socks, int necklace,
              const std::string& ending = "wait00", float t = 0.5f) {
    Object* cat = Place("Cat", at, yaw, {0, 0.7f, 0});
    Dress(cat, skin, glove, socks, necklace);
    // The remainder of the skin number chooses the clip set: skin 5 gives 'b' and thus
    // "cat_b_wait00".
    Pose(cat, std::string("cat_") + "abcd"[skin % 4] + "_" + ending, t);
    return cat;
  }

  // Draws the picture and checks that every mark shows something other than the floor.
  void Shoot(const std::string& name) {
    Step();
    test::Picture pic = Shot(name + ".png");
    ASSERT_EQ(pic.width, kWidth) << name;
    // The floor's colour where nothing stands: the bottom corner.
    glm::ivec4 floor = pic.At(4, kHeight - 4);
    for (const auto& [model, p] : marks_) {
      vec3 s = camera_->WorldToScreenPoint(p);
      ASSERT_GT(s.z, 0) << model;
      ASSERT_TRUE(s.x >= 0 && s.x < kWidth && s.y >= 0 && s.y < kHeight)
          << model << " stands outside the picture " << name;
      glm::ivec4 c = pic.At(vec2(s));
      int diff = std::abs(c.r - floor.r) + std::abs(c.g - floor.g) + std::abs(c.b - floor.b);
      EXPECT_GT(diff, 30) << model << " does not show in " << name;
    }
    marks_.clear();
  }

  // Owned by the world and set by Stage, which must therefore run before Shoot.
  Camera* camera_ = nullptr;
  // Model name and world position of each point the next picture has to show.
  std::vector<std::pair<std::string, vec3>> marks_;
};

TEST_F(ModelGalleryTest, CatsInTheirSkinsAndDressings) {
  Stage({0, 0.5f, 0}, 0.36f);
  // Back row: the four rigs; front row: other skins and dressings.
  Cat({-3.3f, 0, 1.4f}, 200, 0, 0, 0, 4);     // rig a, everything worn, coin
  // Skin 5 leaves remainder 1, hence rig b; each -1 removes a part.
  Cat({-1.1f, 0, 1.4f}, 160, 5, -1, -1, -1);  // rig b, nothing
  // Necklace 7 is tier 1, slot 2: the middle bell with the second bell material.
  Cat({1.1f, 0, 1.4f}, 200, 10, 7, 7, 7);     // rig c, bell
  Cat({3.3f, 0, 1.4f}, 160, 15, 12, -1, 15);  // rig d, glove and the last stone
  Cat({-3.3f, 0, -1.0f}, 150, 8, 3, 3, 0);    // calico, stone
  Cat({-1.1f, 0, -1.0f}, 210, 1, -1, 11, 9);  // black, socks, silver coin
  Cat({1.1f, 0, -1.0f}, 150, 2, 1, 1, -1);    // ginger
  Cat({3.3f, 0, -1.0f}, 210, 9, 14, 14, 13);  // spotted, gold bell
  Shoot("cats");
}

TEST_F(ModelGalleryTest, CatClipsMidMotion) {
  Stage({0, 0.5f, 0}, 0.36f);
  const std::vector<std::pair<const char*, float>> clips = {
      {"walk", 0.15f},    {"attack_r", 0.18f},     {"attack2_l", 0.22f},   {"damage00", 0.1f},
      {"damage01", 0.7f}, {"ketsu_wait02", 0.08f}, {"attack_ketsu", 0.1f}, {"wait02", 0.3f},
      {"roll_up", 1.2f},  {"wait01", 1.2f}};
  for (size_t i = 0; i < clips.size(); ++i) {
    // Five clips to a row: clip 7 stands at x = -3.6 + 1.8 * 2 = 0 in the front row. Odd clips
    // face 120 degrees, even ones 240.
    float x = -3.6f + 1.8f * static_cast<float>(i % 5);
    float z = i < 5 ? 1.4f : -1.0f;
    // Skin 4 leaves remainder 0, so all these clips come from the "cat_a_" set.
    Cat({x, 0, z}, i % 2 ? 120.0f : 240.0f, 4, 0, 0, 2, clips[i].first, clips[i].second);
  }
  Shoot("cat_clips");
}

TEST_F(ModelGalleryTest, MiceAndTheirRides) {
  Stage({0, 0.6f, 0}, 0.42f);
  Place("MouseZaco", {-4, 0, 1.8f}, 200, {0, 0.8f, 0});
  // A zero mark checks the model's origin itself, here 0.5 above the floor.
  Place("MouseBall", {-2, 0.5f, 1.8f}, 180, {0, 0, 0});
  Place("MouseBallZaco", {0, 0.5f, 1.8f}, 160, {0, 0.5f, 0});
  Place("MouseBalloonZaco", {2, 0.6f, 1.8f}, 200, {0, 0.7f, 0});
  Place("MouseHopingZaco", {4, 0, 1.8f}, 160, {0, 0.4f, 0});
  Place("MouseBird", {-3, 1.2f, -1.2f}, 200, {0, 0.7f, 0});
  Place("MousePunching", {-1, 0, -1.2f}, 170, {0, 1.0f, 0});
  Place("MouseTrain", {1.2f, 0, -1.2f}, 220, {0, 0.7f, 0});
  Place("MouseBoxMouse", {3.4f, 0, -1.2f}, 180, {0, 0.7f, 0});
  Shoot("mice");
}

TEST_F(ModelGalleryTest, BoxesStonesCoinsAndBombs) {
  Stage({0, 0.8f, 0}, 0.5f);
  Place("MouseBoxM", {-4.5f, 0, 2.5f}, 200, {0, 0.6f, 0});
  Place("MouseBoxS", {-2.5f, 0, 2.5f}, 160, {0, 0.6f, 0});
  Place("StoneA", {0, 0, 2.5f}, 180, {0, 0.8f, 0});
  Place("StoneB", {2.5f, 0, 2.5f}, 180, {0, 0.6f, 0});
  Place("StoneC", {5, 0, 2.5f}, 180, {0, 0.3f, 0});
  Place("StoneD", {-4.5f, 0, -1}, 180, {0, 0.7f, 0});
  Place("Coin", {-2.5f, 0.3f, -1}, 200, {0, 0.26f, 0}, 1.6f);
  Place("MouseMissile", {-1.2f, 0.6f, -1}, 180, {0, 0.3f, 0}, 1.5f);
  Place("MouseFatAttack", {0.6f, 1, -1}, 180, {0, 0, 0});
  // At scale 0.6 the mark of 2.5 is checked at height 1.5.
  Place("MouseDaruma", {3.5f, 0, -1.5f}, 180, {0, 2.5f, 0}, 0.6f);
  Shoot("objects");
}

TEST_F(ModelGalleryTest, BossesBesideACatAndAMouse) {
  // The raised target and the larger distance make room for marks up to 2.0 high.
  Stage({0, 1.2f, 0}, 0.55f);
  Place("MouseRobot", {-4.2f, 0, 1.5f}, 200, {0, 1.8f, 0});
  Place("MouseSlim", {0, 0, 1.5f}, 180, {0, 2.0f, 0});
  Place("MouseFat", {4.2f, 0, 1.5f}, 160, {0, 1.3f, 0});
  Cat({-1.5f, 0, -2}, 210, 0, 0, 0, 1);
  Place("MouseZaco", {1.5f, 0, -2}, 160, {0, 0.8f, 0});
  Shoot("bosses");
}

TEST_F(ModelGalleryTest, TrainRingWithItsCars) {
  Stage({0, 0, 0}, 0.75f);
  // The mark lies on the ring, 5 from its centre, rather than at the origin.
  Object* ring = Place("MouseTrainBase", {0, 0, 0}, 0, {5, 0.03f, 0});
  ASSERT_NE(ring, nullptr);
  for (int i = 0; i < 8; ++i) {
    // Positions go round in steps of 45 degrees from the far side, while the yaw falls by 45, so
    // each car keeps the same heading along the ring. Car 1 stands at 135 degrees, about (-3.54,
    // 0, 3.54), with yaw 225.
    float a = (90.0f + 45.0f * static_cast<float>(i)) * kDeg2Rad;
    vec3 at(5 * std::cos(a), 0, 5 * std::sin(a));
    Object* car =
        Place("MouseTrain", at, 90.0f - 45.0f * static_cast<float>(i) + 180, {0, 0.7f, 0});
    // Each car is 0.05 seconds further into the walk, up to 0.35 for the last, so the picture
    // shows eight phases.
    Pose(car, "mouse_train_walk", 0.05f * static_cast<float>(i));
  }
  Shoot("train");
}

TEST_F(ModelGalleryTest, EnemyClipsMidMotion) {
  Stage({0, 0.8f, 0}, 0.5f);
  Pose(Place("MouseZaco", {-5, 0, 2.5f}, 200, {0, 0.8f, 0}), "mouse_zaco_walk", 0.12f);
  Pose(Place("MouseZaco", {-3, 0, 2.5f}, 160, {0, 0.8f, 0}), "mouse_zaco_damage", 0.1f);
  Pose(Place("MousePunching", {-1, 0, 2.5f}, 180, {0, 1.0f, 0}), "mouse_punching_damage", 0.07f);
  Pose(Place("MouseBird", {1.2f, 1.0f, 2.5f}, 200, {0, 0.7f, 0}), "mouse_bird_missile", 0.1f);
  Object* hop = Place("MouseHopingZaco", {3.2f, 0, 2.5f}, 180, {0, 0.5f, 0});
  // Mount and rider are separate children with their own clips; both get the same time to stay in
  // step.
  Pose(hop->Find("mouse_hoping"), "mouse_hoping00", 0.08f);
  Pose(hop->Find("mouse_zaco"), "mouse_zaco_hopping00", 0.08f);
  Pose(Place("MouseBoxM", {5.2f, 0, 2.5f}, 180, {0, 0.6f, 0}), "mouse_box_open", 0.5f);
  Pose(Place("MouseRobot", {-4, 0, -1.5f}, 180, {0, 1.8f, 0}, 0.8f), "mouse_robot_attack00", 1.4f);
  // The same attack as the robot before it, 0.26 seconds later.
  Pose(Place("MouseRobot", {-1.4f, 0, -1.5f}, 180, {0, 1.8f, 0}, 0.8f), "mouse_robot_attack00",
       1.66f);
  Pose(Place("MouseSlim", {1.2f, 0, -1.5f}, 180, {0, 2.0f, 0}, 0.8f), "mouse_slim_attack00", 0.5f);
  Pose(Place("MouseFat", {4.2f, 0, -1.5f}, 180, {0, 1.3f, 0}, 0.8f), "mouse_fat_attack00", 1.8f);
  Shoot("enemy_clips");
}

// The real battle distance: what the player sees of a cat among enemies.
TEST_F(ModelGalleryTest, BattleView) {
  // At distance 1 the camera stands at its full battle offset. The target lies 2.5 to the left of
  // the cat, so the cat is not in the middle.
  Stage({-2.5f, 0, 0}, 1.0f);
  Cat({0, 0, 0}, 90, 4, 2, 2, 6, "walk", 0.2f);
  Pose(Place("MouseZaco", {3, 0, 2}, 240, {0, 0.8f, 0}), "mouse_zaco_walk", 0.2f);
  Pose(Place("MouseZaco", {4, 0, -1}, 290, {0, 0.8f, 0}, 1.25f), "mouse_zaco_walk", 0.3f);
  Place("MouseBallZaco", {-4, 0.5f, 3}, 130, {0, 0.5f, 0});
  Place("StoneB", {-5, 0, -2.5f}, 0, {0, 0.6f, 0});
  Pose(Place("MouseRobot", {-1, 0, 6}, 180, {0, 1.8f, 0}), "mouse_robot_walk00", 0.3f);
  Place("Coin", {1.5f, 0.3f, -1.5f}, 200, {0, 0.26f, 0}, 1.2f);
  Shoot("battle_view");
}

}  // namespace
}  // namespace ps

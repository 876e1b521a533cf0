// The battle display drawn offscreen over a room: the four counters, the health bar over a
// hit mouse, a combo text rising from it, a coin popping up and a sparkle, and the counters
// at their caps (kept in $PAWSTRIKE_SHOTS when it is set, to look at them).
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "battle/coin.h"
#include "battle/enemy_power.h"
#include "battle/floating_text.h"
#include "battle/ui_game.h"
#include "core/localize.h"
#include "core/params.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"
#include "support/offscreen.h"
#include "support/picture.h"

namespace ps {
namespace {

// A room of our own (floor, four walls, a light), the battle camera and the battle canvas
// with its counters and the health bar, laid out for 1280 x 720.
const char* kRoom = R"({"name": "Battle", "children": [
  {"template": "Prefabs/Core/SoundController"},
  {"name": "Main Camera Game", "position": [0, 11.5, -11], "rotation": [46.3, 0, 0],
   "components": [{"type": "Camera", "field_of_view": 40, "clear_color": "#20242c"}]},
  {"name": "Light", "rotation": [52, 28, 0], "components": [{"type": "Light",
   "intensity": 0.75, "ambient": [0.42, 0.42, 0.46, 1]}]},
  {"name": "Floor", "scale": [16, 1, 14], "components": [{"type": "MeshRenderer",
   "mesh": "Plane", "material": {"color": "#cdbf9c"}},
   {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [1, 1, 1]}]},
  {"name": "WallBack", "position": [0, 1, 7], "scale": [16, 2, 0.4], "components": [
   {"type": "MeshRenderer", "mesh": "Box", "material": {"color": "#8a6f56"}}]},
  {"name": "WallLeft", "position": [-8, 1, 0], "scale": [0.4, 2, 14], "components": [
   {"type": "MeshRenderer", "mesh": "Box", "material": {"color": "#8a6f56"}}]},
  {"name": "WallRight", "position": [8, 1, 0], "scale": [0.4, 2, 14], "components": [
   {"type": "MeshRenderer", "mesh": "Box", "material": {"color": "#8a6f56"}}]},
  {"name": "WallFront", "position": [0, 0.3, -7], "scale": [16, 0.6, 0.4], "components": [
   {"type": "MeshRenderer", "mesh": "Box", "material": {"color": "#8a6f56"}}]},
  {"name": "CanvasGame", "components": [
    {"type": "Canvas", "camera": "Main Camera Game"},
    {"type": "CanvasScaler", "reference_resolution": [1280, 720], "match_width_or_height": 0.5}],
   "children": [
    {"name": "Coin", "components": [{"type": "Rect", "anchor_min": [0, 1], "anchor_max": [0, 1],
      "pivot": [0, 1], "anchored_position": [20, -20], "size_delta": [250, 64]},
      {"type": "Image", "color": "#00000070"}, {"type": "CoinShow"}],
     "children": [
      {"name": "Icon", "components": [{"type": "Rect", "anchor_min": [0, 0.5],
        "anchor_max": [0, 0.5], "anchored_position": [34, 0], "size_delta": [48, 48]},
        {"type": "Image", "sprite": "Textures/Models/coin_face.png"}]},
      {"name": "Text", "components": [{"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1],
        "pivot": [0, 0.5], "anchored_position": [34, 0], "size_delta": [-68, 0]},
        {"type": "Text", "font_size": 40, "alignment": "MiddleRight", "color": "#ffe066"},
        {"type": "Outline", "effect_color": "#000000a0"}]}]},
    {"name": "AttackPower", "components": [{"type": "Rect", "anchor_min": [0, 1],
      "anchor_max": [0, 1], "pivot": [0, 1], "anchored_position": [20, -96],
      "size_delta": [250, 76]}, {"type": "Image", "color": "#00000070"},
      {"type": "AttackPowerShow"}],
     "children": [
      {"name": "TextTitle", "components": [{"type": "Rect", "anchor_min": [0, 0],
        "anchor_max": [0.62, 1], "size_delta": [0, 0]},
        {"type": "Text", "font_size": 20, "alignment": "MiddleCenter", "color": "#ff9ae6"}]},
      {"name": "Text", "components": [{"type": "Rect", "anchor_min": [0.62, 0],
        "anchor_max": [1, 1], "size_delta": [0, 0]},
        {"type": "Text", "font_size": 44, "alignment": "MiddleCenter"},
        {"type": "Outline", "effect_color": "#000000a0"}]}]},
    {"name": "IconTarget", "components": [{"type": "Rect", "anchor_min": [0.5, 1],
      "anchor_max": [0.5, 1], "pivot": [0.5, 1], "anchored_position": [0, -20],
      "size_delta": [220, 64]}, {"type": "Image", "color": "#00000070"}, {"type": "TargetShow"}],
     "children": [
      {"name": "TextTitle", "components": [{"type": "Rect", "anchor_min": [0, 0],
        "anchor_max": [0.6, 1], "size_delta": [0, 0]},
        {"type": "Text", "font_size": 26, "alignment": "MiddleCenter", "color": "#9fe8ff"}]},
      {"name": "Text", "components": [{"type": "Rect", "anchor_min": [0.6, 0],
        "anchor_max": [1, 1], "size_delta": [0, 0]},
        {"type": "Text", "font_size": 40, "alignment": "MiddleCenter"},
        {"type": "Outline", "effect_color": "#000000a0"}]}]},
    {"name": "Combo", "components": [{"type": "Rect", "anchor_min": [1, 1], "anchor_max": [1, 1],
      "pivot": [1, 1], "anchored_position": [-20, -20], "size_delta": [200, 110]},
      {"type": "Image", "color": "#00000070"}, {"type": "ComboShow"}],
     "children": [
      {"name": "TextTitle", "components": [{"type": "Rect", "anchor_min": [0, 0.62],
        "anchor_max": [1, 1], "size_delta": [0, 0]},
        {"type": "Text", "font_size": 26, "alignment": "MiddleCenter", "color": "#ffd23f"}]},
      {"name": "Text", "components": [{"type": "Rect", "anchor_min": [0, 0],
        "anchor_max": [1, 0.66], "size_delta": [0, 0]},
        {"type": "Text", "font_size": 56, "alignment": "MiddleCenter", "color": "#ffd23f"},
        {"type": "Outline", "effect_color": "#5a2a00"}]}]},
    {"name": "EnemyPower", "components": [{"type": "Rect", "size_delta": [110, 14]},
      {"type": "EnemyPower"}],
     "children": [
      {"name": "Slider", "components": [{"type": "Rect", "anchor_min": [0, 0],
        "anchor_max": [1, 1], "size_delta": [0, 0]}, {"type": "Image", "color": "#1a1a1ad0"},
        {"type": "Slider", "fill_rect": "CanvasGame/EnemyPower/Slider/Fill Area/Fill"}],
       "children": [
        {"name": "Fill Area", "components": [{"type": "Rect", "anchor_min": [0, 0],
          "anchor_max": [1, 1], "size_delta": [-4, -4]}],
         "children": [
          {"name": "Fill", "components": [{"type": "Rect", "anchor_min": [0, 0],
            "anchor_max": [1, 1], "size_delta": [0, 0]}, {"type": "Image", "color": "#3ddc5a"}]}]}]}]}
  ]}
]})";

// Stage 0 of the game scene in English, past its opening, with the coins, combo and charges
// as if loaded from the store.
void OpenTheGame(World& world, int coins, int combo, int charges) {
  Params::StageNo = 0;
  world.LoadSceneNow("Game");
  // Before the displays' first frame, which draws the stored values.
  Localize::Language = Localize::En;
  Params::CoinCount = Params::CoinShowCount = coins;
  Params::ComboCount = combo;
  Params::AttackPowerCount = charges;
  world.StepFrames(60);  // the opening transition
}

bool Golden(glm::ivec4 c) { return c.r > 170 && c.g > 120 && c.b < 110 && c.r > c.b + 90; }

class DisplayPictureTest : public test::OffscreenTest {
 protected:
  static constexpr int kWidth = 1280, kHeight = 720;
  DisplayPictureTest() : OffscreenTest(kWidth, kHeight) {}
  Object* Place(const std::string& path, vec3 at, float yaw = 0) {
    std::string error;
    Object* o = Assets::Instantiate(*world_, path, at, Euler(0, yaw, 0), nullptr, &error);
    EXPECT_NE(o, nullptr) << error;
    return o;
  }
  vec2 ScreenOf(vec3 p) {
    return vec2(Camera::Find(*world_, "Main Camera Game")->WorldToScreenPoint(p));
  }
  // 1.5 s after a coin was dropped the paw lands on the mouse (4 hit points at most): the
  // bar shows over it and sparkles fly; a moment later its combo text starts to rise.
  void HitTheMouse(Object* mouse, float power_left, int combo) {
    Step(90);
    EnemyPower::Find()->ShowPower(mouse, vec3(0, 2, 0), 4, power_left);
    Place("Prefabs/Particle/SparkleParticle", mouse->transform().Position() + vec3(0, 0.8f, 0));
    Step(21);
    if (auto* t = MakeFloatingText<ComboText>(TemplateRef{"Prefabs/Ui/ComboText"})) {
      t->ComboPosition = mouse->transform().Position() + vec3(0, 1.2f, 0);
      t->ComboCount = combo;
    }
    Step(6);
  }
  // The coin (at `at` when the picture was taken) shows gold there.
  void ExpectCoinShows(const test::Picture& pic, Object* coin, const vec3& at) {
    const vec2 c = ScreenOf(at + vec3(0, 0.26f * coin->transform().LocalScale().y, 0));
    int gold = 0;
    for (int dy = -10; dy <= 10; ++dy)
      for (int dx = -10; dx <= 10; ++dx) gold += Golden(pic.At(int(c.x) + dx, int(c.y) + dy));
    EXPECT_GT(gold, 20) << "the coin at (" << c.x << ", " << c.y << ")";
  }
  // The room with the cat and a mouse in it, the counters at their stored values.
  Object* Room(int language) {
    Localize::Language = language;
    Localize::FontArial = "Arial.ttf";
    Params::CoinCount = Params::CoinShowCount = 1280;
    Params::ComboCount = 4;
    Params::AttackPowerCount = 2;
    std::string error;
    EXPECT_NE(BuildFromJson(*world_, Json::parse(kRoom), "display picture", nullptr, &error),
              nullptr)
        << error;
    Object* cat = Place("Models/Cat", {-1.5f, 0, -2.5f}, 30);
    cat->SetName("Cat");
    // Undressed but for its skin.
    cat->Find("cat_normal_001")->Get<MeshRenderer>()->SetSharedMaterials(
        {LoadMaterial("Materials/Cat/cat_skin04_ginger_tabby"),
         LoadMaterial("Materials/Cat/cat_eye_normal")});
    for (const char* part : {"cat_boots", "cat_glove", "cat_necklace"})
      world_->DestroyNow(cat->Find(part));
    Object* mouse = Place("Models/MouseZaco", {2.5f, 0, 2}, 200);
    Params::SetTargetCount(3);  // the mouse and two more about the stage
    Step(2);
    return mouse;
  }
};

TEST_F(DisplayPictureTest, CountersHealthBarComboTextCoinAndSparklesOverARoom) {
  Object* mouse = Room(Localize::En);

  // A mouse knocked out drops a coin; 1.5 s later the paw lands on the next one: the bar
  // shows over it, sparkles fly and the combo text rises; the coin is about to land.
  Object* coin = Place("Prefabs/Game/Coin", {-4, 0, 4.5f});
  coin->Get<Coin>()->Count = 8;
  Params::AddCoinCount(8);  // as if the first coin of the room had been picked up
  HitTheMouse(mouse, 3, 3);

  const vec3 coin_at = coin->transform().Position();
  test::Picture pic = Shot("battle_display.png");
  ASSERT_EQ(pic.width, kWidth);
  ExpectCoinShows(pic, coin, coin_at);
  // The bar's green fill over the mouse (3 of 4 left: the left part is green).
  const vec2 bar = ScreenOf(mouse->transform().Position() + vec3(0, 2, 0));
  glm::ivec4 fill = pic.At(int(bar.x) - 20, int(bar.y));
  EXPECT_GT(fill.g, 150) << "bar fill at (" << bar.x - 20 << ", " << bar.y << ")";
  EXPECT_LT(fill.r, 120);
  // The counters' panels are darker than the floor and carry bright digits.
  auto bright_in = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pic.At(x, y).r > 200;
    return n;
  };
  EXPECT_GT(bright_in(80, 24, 266, 80), 50) << "the coin count";
  EXPECT_GT(bright_in(1064, 60, 1256, 126), 50) << "the combo number";
  EXPECT_GT(bright_in(560, 24, 740, 80), 50) << "the target count";
}

TEST_F(DisplayPictureTest, APickUpInChineseShowsItsValueAndItsEffect) {
  Room(Localize::Cn);
  Object* coin = Place("Prefabs/Game/Coin", {-3.5f, 0, 3.5f});
  coin->Get<Coin>()->Count = 25;
  Step(150);  // landed and homing
  const vec3 at = coin->transform().Position();
  coin->Get<Coin>()->DamageFlg = true;
  Step(10);
  test::Picture pic = Shot("battle_pick_up_cn.png");
  ASSERT_EQ(pic.width, kWidth);
  // The value's text rises over where the coin was, gold on its dark outline.
  const vec2 p = ScreenOf(at + vec3(0, 2, 0));
  int gold = 0;
  for (int dy = -140; dy <= 0; ++dy)
    for (int dx = -30; dx <= 30; ++dx) gold += Golden(pic.At(int(p.x) + dx, int(p.y) + dy));
  EXPECT_GT(gold, 40) << "the coin text above (" << p.x << ", " << p.y << ")";
}

TEST_F(DisplayPictureTest, InTheFirstRoomOfTheGame) {
  OpenTheGame(*world_, 460, 6, 1);
  Object* cat = world_->FindByName("Cat");
  const vec3 at = cat->transform().Position();
  Object* mouse = Place("Models/MouseZaco", at + vec3(3, 0, 4), 200);
  Object* coin = Place("Prefabs/Game/Coin", at + vec3(-2.5f, 0, 5));
  coin->Get<Coin>()->Count = 8;
  HitTheMouse(mouse, 1, 5);
  const vec3 coin_at = coin->transform().Position();
  test::Picture pic = Shot("battle_display_game.png");
  ASSERT_EQ(pic.width, kWidth);
  ExpectCoinShows(pic, coin, coin_at);
}

// Nine digits on every counter, in the first room of the game, paused: between the picture
// with the counters and the one without them nothing differs outside the counters' boxes.
struct Window {
  int width, height;
};
void PrintTo(const Window& w, std::ostream* os) { *os << w.width << "x" << w.height; }

class CapPictureTest : public test::OffscreenTest, public ::testing::WithParamInterface<Window> {
 protected:
  CapPictureTest() : OffscreenTest(GetParam().width, GetParam().height) {}
};

TEST_P(CapPictureTest, NothingOfACounterDrawsOutsideItsBox) {
  OpenTheGame(*world_, 999999999, 999999999, 999999999);
  Params::SetTargetCount(999999999);
  world_->FindByName("UiGame")->Get<UiGame>()->OnClickPause();
  Step(2);
  const std::string size = ::testing::PrintToString(GetParam());
  const test::Picture with = Shot("battle_counters_cap_" + size + ".png");
  ASSERT_EQ(with.width, GetParam().width);

  std::vector<std::array<vec2, 4>> boxes;
  for (const auto& [counter, shown] :
       {std::pair{"IconCoin", "999999999"}, std::pair{"Combo", "999999998"},
        std::pair{"AttackPower", "999999999"}, std::pair{"IconTarget", "999999999"}}) {
    Object* o = world_->FindByPath(std::string("CanvasGame/") + counter);
    ASSERT_NE(o, nullptr) << counter;
    ASSERT_EQ(o->Find("Text")->Get<Text>()->text, shown) << counter;
    boxes.push_back(o->Get<Rect>()->ScreenCorners());
    o->SetActive(false);
  }
  const test::Picture without = Shot("battle_counters_hidden.png");
  auto in_box = [&](int x, int y) {
    for (const auto& c : boxes)  // top left, top right, bottom right, bottom left
      if (x >= c[0].x - 1 && x <= c[2].x + 1 && y >= c[0].y - 1 && y <= c[2].y + 1) return true;
    return false;
  };
  int outside = 0, inside = 0;
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x) {
      if (with.At(x, y) == without.At(x, y)) continue;
      ++(in_box(x, y) ? inside : outside);
      if (!in_box(x, y) && outside <= 5)
        ADD_FAILURE() << "a counter drew at (" << x << ", " << y << ")";
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 1000) << "the counters were drawn";
}

INSTANTIATE_TEST_SUITE_P(Windows, CapPictureTest,
                         ::testing::Values(Window{1280, 720}, Window{800, 600}),
                         [](const ::testing::TestParamInfo<Window>& i) {
                           return ::testing::PrintToString(i.param);
                         });

}  // namespace
}  // namespace ps

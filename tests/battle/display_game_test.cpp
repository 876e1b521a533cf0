// The battle display in the game scene itself: the counters on their objects of "CanvasGame",
// a coin dropped in the first room counted on screen until the cat picks it up, the health
// bar over a hit target, and every counter at its cap inside its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battle/coin.h"
#include "battle/enemy_power.h"
#include "core/params.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/scene/assets.h"
#include "platform/ui/ui.h"

namespace ps {
namespace {

using test::GameScene;

std::string Shown(GameScene& g, const char* display) {
  return g.h->Find("CanvasGame/" + std::string(display) + "/Text")->Get<Text>()->text;
}

TEST(DisplayInTheGameTest, CountersCoinsAndTheHealthBarOnTheScenesObjects) {
  Prefs::DeleteAll();
  GameScene g;
  g.Load(0);
  // As loaded from the store, before the displays' first frame.
  Params::CoinCount = Params::CoinShowCount = 300;
  Params::ComboCount = 12;
  Params::AttackPowerCount = 1;
  g.h->StepSeconds(1);  // the opening transition
  EXPECT_EQ(Shown(g, "IconCoin"), "300");
  EXPECT_EQ(Shown(g, "Combo"), "11");
  EXPECT_EQ(Shown(g, "AttackPower"), "1");
  EXPECT_EQ(Shown(g, "IconTarget"), std::to_string(Params::TargetCount));
  const int targets = Params::TargetCount;

  // A coin dropped ahead of the cat counts until the cat's body picks it up.
  const vec3 cat = g.Cat()->transform().Position();
  Handle<Object> coin(Instantiate("Prefabs/Game/Coin", cat + vec3(0, 0, 2.5f), kIdentity));
  ASSERT_TRUE(coin);
  coin->Get<Coin>()->Count = 12;
  g.h->Step(2);
  EXPECT_EQ(Shown(g, "IconTarget"), std::to_string(targets + 1));
  ASSERT_TRUE(g.h->StepUntil([&] { return !coin; }, 600)) << "never picked up";
  g.h->Step();
  EXPECT_EQ(Shown(g, "IconTarget"), std::to_string(targets));
  ASSERT_TRUE(
      g.h->StepUntil([&] { return Params::CoinStatus == Params::CoinStatusType::Stay; }, 300));
  EXPECT_EQ(Shown(g, "IconCoin"), "312");

  // The health bar of the scene, over a target of the first room.
  EnemyPower* bar = EnemyPower::Find();
  ASSERT_NE(bar, nullptr);
  Object* slider = g.h->Find("CanvasGame/EnemyPower/Slider");
  EXPECT_FALSE(slider->ActiveSelf());
  Object* enemy = g.h->world().CreateObject("Enemy");
  enemy->transform().SetPosition(cat + vec3(3, 0, 4));
  bar->ShowPower(enemy, vec3(0, 2, 0), 3, 2);
  g.h->Step();
  EXPECT_TRUE(slider->ActiveSelf());
  EXPECT_NEAR(slider->Get<Slider>()->value, 2.0f / 3, 1e-6f);
  bar->DisablePower(enemy);
  EXPECT_FALSE(slider->ActiveSelf());
}

// A rectangle of the canvas (units, y up).
struct Box {
  vec2 min{1e9f}, max{-1e9f};
  void Add(const vec2& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  bool Holds(const Box& b) const {
    return b.min.x >= min.x - 0.5f && b.min.y >= min.y - 0.5f && b.max.x <= max.x + 0.5f &&
           b.max.y <= max.y + 0.5f;
  }
  bool Meets(const Box& b) const {
    return b.min.x < max.x && min.x < b.max.x && b.min.y < max.y && min.y < b.max.y;
  }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
}

vec2 OnCanvas(const Rect& r, const vec2& local) { return vec2(r.ToCanvas() * vec3(local, 1)); }

Box BoxOf(const Object& o) {
  const Rect& r = *o.Get<Rect>();
  Box b;
  b.Add(OnCanvas(r, r.LocalMin()));
  b.Add(OnCanvas(r, r.LocalMax()));
  return b;
}

// What a text draws on the canvas: its glyphs and the outline's copies around them.
Box InkOf(Text& t, float pixel_scale) {
  const Rect& r = *t.object().Get<Rect>();
  const text::Layout& l = t.GetLayout(r.Size(), pixel_scale);
  vec2 reach(0);
  if (auto* outline = t.object().Get<Outline>()) reach = glm::abs(outline->effect_distance);
  Box b;
  for (const auto& g : l.glyphs) {
    // Layout space runs down from the rectangle's top left.
    b.Add(OnCanvas(r, vec2(r.LocalMin().x + g.min.x, r.LocalMax().y - g.max.y) - reach));
    b.Add(OnCanvas(r, vec2(r.LocalMin().x + g.max.x, r.LocalMax().y - g.min.y) + reach));
  }
  return b;
}

struct CapCase {
  int width, height;
  const char* language;
};
void PrintTo(const CapCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height << " " << c.language;
}

class DisplayAtTheCapTest : public ::testing::TestWithParam<CapCase> {
 protected:
  void TearDown() override { Settings::Reset(); }
};

// Nine digits on every counter: each number and title stays inside its counter's box, and the
// boxes stay clear of each other, of the buttons and stick, and of the window's edges.
TEST_P(DisplayAtTheCapTest, EveryCounterStaysInItsBox) {
  const CapCase& c = GetParam();
  Prefs::DeleteAll();
  Settings::Set("language", c.language);
  GameScene g;
  g.h->world().SetScreenSize(c.width, c.height);
  g.Load(0);
  Params::CoinCount = Params::CoinShowCount = 999999999;
  Params::SetComboCount(999999999);
  Params::SetAttackPowerCount(999999999);
  Params::SetTargetCount(999999999);
  g.h->StepSeconds(1);
  for (const char* b : {"ButtonPlay", "ButtonCancel"})
    g.h->Find("CanvasGame/" + std::string(b))->SetActive(true);
  g.h->world().GetSystem<UiSystem>()->Layout();
  ASSERT_EQ(Shown(g, "IconCoin"), "999999999");
  ASSERT_EQ(Shown(g, "Combo"), "999999998");
  ASSERT_EQ(Shown(g, "AttackPower"), "999999999");
  ASSERT_EQ(Shown(g, "IconTarget"), "999999999");

  Object* canvas = g.h->Find("CanvasGame");
  const float scale = canvas->Get<Canvas>()->ScaleFactor();
  Box window;
  window.Add(vec2(0));
  window.Add(canvas->Get<Canvas>()->Size());
  std::vector<std::pair<const char*, Box>> others;
  for (const char* o : {"Joybutton", "MoveStick", "ButtonPause", "ButtonPlay", "ButtonCancel"})
    others.emplace_back(o, BoxOf(*canvas->Find(o)));
  const char* counters[] = {"IconCoin", "Combo", "AttackPower", "IconTarget"};
  for (const char* counter : counters) {
    SCOPED_TRACE(counter);
    const Box box = BoxOf(*canvas->Find(counter));
    EXPECT_TRUE(window.Holds(box)) << box;
    for (const char* part : {"Text", "TextTitle"}) {
      Object* label = canvas->Find(std::string(counter) + "/" + part);
      if (!label) continue;
      const Box ink = InkOf(*label->Get<Text>(), scale);
      EXPECT_TRUE(box.Holds(ink)) << part << " '" << label->Get<Text>()->text << "' " << ink
                                  << " outside " << box;
    }
    for (const auto& [name, other] : others) EXPECT_FALSE(box.Meets(other)) << name << " " << other;
    for (const char* next : counters) {
      if (next == counter) continue;
      EXPECT_FALSE(box.Meets(BoxOf(*canvas->Find(next)))) << next;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, DisplayAtTheCapTest,
                         ::testing::Values(CapCase{1280, 720, "en"}, CapCase{1280, 720, "ja"},
                                           CapCase{1280, 720, "zh-Hans"},
                                           CapCase{1280, 720, "zh-Hant"}, CapCase{1280, 720, "es"},
                                           CapCase{800, 600, "en"}, CapCase{800, 600, "ja"},
                                           CapCase{800, 600, "es"}),
                         [](const ::testing::TestParamInfo<CapCase>& i) {
                           std::string tag = i.param.language;
                           std::replace(tag.begin(), tag.end(), '-', '_');
                           return std::to_string(i.param.width) + "x" +
                                  std::to_string(i.param.height) + "_" + tag;
                         });

}  // namespace
}  // namespace ps

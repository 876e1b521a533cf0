// Floating texts: placed over their world point, rising 150 pixels while they fade, gone
// when the fade ends; riding along with the camera; standing still while paused.
#include "battle/floating_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/localize.h"
#include "display_fixture.h"
#include "platform/base/format.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"

namespace ps {
namespace {

// Makes the floating texts from their prefabs under the battle canvas and follows them on screen.
// A text takes its anchor and words from fields set after it is made, so a test fills these in
// before the first step. From then on its place is compared with the projected anchor through
// Rise, while alpha and lifetime are read against game time. Since the anchor is projected afresh
// on each call, the same measure works after the camera has moved.
class FloatingTextTest : public test::DisplayTest {
 protected:
  // How far above its anchor a text stands now, in pixels (the canvas is 1280 x 720).
  float Rise(Object* text, const vec3& anchor) { return ScreenOf(anchor).y - ScreenPivot(text).y; }
};

// The text types name their anchor fields differently, so each is filled in by hand. A name that
// matches none of the tests falls through to UnlockText.
FloatingText* Make(const char* which, const TemplateRef& tpl, vec3 at) {
  const std::string w = which;
  if (w == "ComboText") {
    auto* t = MakeFloatingText<ComboText>(tpl);
    t->ComboPosition = at;
    t->ComboCount = 1;
    return t;
  }
  if (w == "CoinText") {
    auto* t = MakeFloatingText<CoinText>(tpl);
    t->CoinPosition = at;
    t->CoinCount = "38";
    return t;
  }
  if (w == "LockonText") {
    auto* t = MakeFloatingText<LockonText>(tpl);
    t->Position = at;
    return t;
  }
  auto* t = MakeFloatingText<UnlockText>(tpl);
  t->Position = at;
  return t;
}

TEST_F(FloatingTextTest, RiseFromTheirAnchorAndFadeOutInTheirTime) {
  struct Case {
    const char* name;
    const char* words;
    double duration;
  };
  for (const Case& c : {Case{"ComboText", "Combo 1", 1}, Case{"CoinText", "38", 1},
                        Case{"LockonText", "LockOn", 1.5}, Case{"UnlockText", "Unlock", 1.5}}) {
    SCOPED_TRACE(c.name);
    const vec3 anchor(1.5f, 1, 2);
    FloatingText* t = Make(c.name, TemplateRef{std::string("Prefabs/Ui/") + c.name}, anchor);
    ASSERT_NE(t, nullptr);
    Object* o = &t->object();
    Handle<Object> alive(o);
    EXPECT_EQ(o->Parent(), Canvas());
    h.Step();
    // The step has already moved the clock, so one frame is taken off to get the moment the fade
    // began.
    const double t0 = h.world().Time() - h.world().DeltaTime();  // its start step's frame
    EXPECT_EQ(t->Text->text, c.words);
    EXPECT_NEAR(ScreenPivot(o).x, ScreenOf(anchor).x, 0.5f);
    EXPECT_NEAR(Rise(o, anchor), 0, 30) << "starts at its anchor (the first frame rises fast)";

    // Alpha starts from 2, above the highest real value, so that the first comparison in the loop
    // passes.
    float last_rise = Rise(o, anchor), last_alpha = 2;
    // The small margin stops rounding in the summed frame times from adding a round at the very
    // end. The handle is tested first because the body reads the text.
    while (alive && h.world().Time() - t0 < c.duration - 1e-6) {
      const float rise = Rise(o, anchor), alpha = t->Text->color.a;
      EXPECT_GE(rise, last_rise - 1e-3f);
      EXPECT_LE(alpha, last_alpha);
      EXPECT_EQ(t->Outline->effect_color.a, alpha) << "the outline fades with the text";
      EXPECT_LE(rise, FloatingText::kRise + 0.01f);
      last_rise = rise;
      last_alpha = alpha;
      h.Step();
    }
    // The last reading is taken a frame before the end, so it may fall a little short of 150.
    EXPECT_GT(last_rise, 140) << "it climbed to 150 pixels above its anchor";
    EXPECT_LT(last_alpha, 0.1f);
    h.Step();
    EXPECT_FALSE(alive) << "gone as its fade ends";
    // The loop stops at the duration and one more step follows: for 1 s that is 61/60 s, one frame
    // over and within the tolerance of 1.5 frames.
    EXPECT_NEAR(h.world().Time() - t0, c.duration, 1.5 / 60);
  }
}

TEST_F(FloatingTextTest, ComboTextsFillTheNumberInEveryLanguage) {
  for (int language = 0; language < Localize::kLanguageCount; ++language) {
    Localize::Language = language;
    auto* t = MakeFloatingText<ComboText>(TemplateRef{"Prefabs/Ui/ComboText"});
    t->ComboCount = 2;
    h.Step();
    const std::string& s = t->Text->text;
    EXPECT_NE(s.find('2'), std::string::npos) << language;
    // A brace left over would mean that the placeholder of that language's pattern was not filled
    // in.
    EXPECT_EQ(s.find('{'), std::string::npos) << language;
    EXPECT_EQ(s, Format(Localize::ComboText2[language], 2));
    h.world().DestroyNow(&t->object());
  }
}

TEST_F(FloatingTextTest, RideAlongWithAMovingCamera) {
  auto* t = MakeFloatingText<CoinText>(TemplateRef{"Prefabs/Ui/CoinText"});
  const vec3 anchor(0, 0.5f, 0);
  t->CoinPosition = anchor;
  h.StepSeconds(0.3);
  Object* cam = h.Find("Main Camera Game");
  cam->transform().Translate(vec3(3, 0, 0), true);
  h.Step();
  const float rise = Rise(&t->object(), anchor);
  EXPECT_NEAR(ScreenPivot(&t->object()).x, ScreenOf(anchor).x, 0.5f);
  // At about 0.3 s of its 1 s a steady rise would stand near 45 pixels. Being past 100 shows that
  // it climbs fast first, and that the camera move did not restart it.
  EXPECT_GT(rise, 100);
  EXPECT_LT(rise, 150);
}

TEST_F(FloatingTextTest, StandStillHalfFadedWhilePaused) {
  auto* t = MakeFloatingText<LockonText>(TemplateRef{"Prefabs/Ui/LockonText"});
  Handle<Object> alive(&t->object());
  // Half of the 1.5 s fade, so that both alpha and height are in motion when the pause begins.
  h.StepSeconds(0.75);
  World::SetTimeScale(0);
  const float alpha = t->Text->color.a;
  const vec2 at = ScreenPivot(&t->object());
  EXPECT_GT(alpha, 0.2f);
  EXPECT_LT(alpha, 0.9f);
  h.Step(600);
  EXPECT_TRUE(alive);
  EXPECT_EQ(t->Text->color.a, alpha);
  EXPECT_EQ(ScreenPivot(&t->object()), at);
  World::SetTimeScale(1);
  // 0.75 + 0.8 = 1.55 s of running time, just past the end, so the 600 paused frames must not have
  // counted.
  h.StepSeconds(0.8);
  EXPECT_FALSE(alive);
}

TEST_F(FloatingTextTest, AnUpTextKeepsItsWordsAndAnUnsetAnchorIsTheOrigin) {
  Object* o = h.Build(Json::parse(R"({"name": "Up", "components": [
      {"type": "Rect", "size_delta": [300, 60]},
      {"type": "Text", "text": "Ready!"}, {"type": "Outline"}, {"type": "UpText"}]})"),
                      Canvas());
  Handle<Object> alive(o);
  h.Step();
  EXPECT_EQ(o->Get<Text>()->text, "Ready!");
  EXPECT_NEAR(ScreenPivot(o).x, ScreenOf(vec3(0)).x, 0.5f);
  // With the step before it this is a frame more than 1.5 s, by which time the text must have
  // removed itself.
  h.StepSeconds(1.5);
  EXPECT_FALSE(alive);
}

TEST_F(FloatingTextTest, NothingIsMadeWithoutTheBattleCanvas) {
  h.world().DestroyNow(Canvas());
  EXPECT_EQ(MakeFloatingText<ComboText>(TemplateRef{"Prefabs/Ui/ComboText"}), nullptr);
  // A null result is not enough: a copy of the prefab must not stay in the world either.
  EXPECT_EQ(h.world().FindByName("ComboText(Clone)"), nullptr);
  // A template without the asked-for component leaves nothing behind either.
  h.Build(test::BattleFixture()["children"][4]);
  // The canvas has been built again just above, so null here comes from the prefab having no
  // CoinText and not from a lack of canvas.
  EXPECT_EQ(MakeFloatingText<CoinText>(TemplateRef{"Prefabs/Ui/ComboText"}), nullptr);
  EXPECT_EQ(h.world().FindByName("ComboText(Clone)"), nullptr);
}

}  // namespace
}  // namespace ps

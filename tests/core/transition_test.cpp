// The screen transition: its length in frames, dropped second starts, the covered end of a
// closing and the opening from it, the logo of the language (on a direct start too), time
// scale 0.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/localize.h"
#include "core/transition_scale_mask.h"
#include "platform/io/settings.h"
#include "platform/render/texture.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"
#include "support/harness.h"

namespace ps {
namespace {

// Tests go through Make, or build their own harness, so one test can run several frame rates or
// languages. The raw pointers root, mask and image point into the world of h and go stale at the
// next Make.
class TransitionTest : public ::testing::Test {
 protected:
  void Make(double delta = 1.0 / 60, int language = Localize::En) {
    // The old harness is gone before the new one is built. Assigning alone would construct the
    // second while the first still lives.
    h.reset();
    h = std::make_unique<test::Harness>(test::HarnessOptions{.delta = delta});
    // Set ahead of the instantiation and the first step, by the end of which the logo is cut down
    // to this language.
    Localize::Language = language;
    Object* canvas =
        h->Build(Json::parse(R"({"name": "CanvasGame", "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "reference_resolution": [1280, 720]}]})"));
    root = h->Instantiate("Prefabs/Ui/UiTransition", canvas);
    mask = root->Get<TransitionScaleMask>();
    image = root->Get<RawImage>();
    h->Step();
  }
  bool LogoShown() const { return root->Find("Logo")->ActiveSelf(); }
  // Frames until the callback ran (at most 200).
  int FramesUntil(const int& calls) {
    int frames = 0;
    // The counter is a reference that the callback raises inside Step, so the loop sees it change.
    // A callback that never comes gives 200, which fails the comparison instead of hanging.
    while (calls == 0 && frames < 200) {
      h->Step();
      ++frames;
    }
    return frames;
  }

  std::unique_ptr<test::Harness> h;
  Object* root = nullptr;
  TransitionScaleMask* mask = nullptr;
  RawImage* image = nullptr;
};

TEST_F(TransitionTest, StartsHiddenWithTheLogoOfTheLanguage) {
  for (int language : {0, 1, 2, 3, 4}) {
    Make(1.0 / 60, language);
    EXPECT_FALSE(image->Enabled());
    EXPECT_FALSE(LogoShown());
    Object* logo = root->Find("Logo");
    ASSERT_EQ(logo->ChildCount(), 1);
    const char* names[] = {"Image_jp", "Image_en", "Image_cn", "Image_tw", "Image_sp"};
    EXPECT_EQ(logo->Child(0)->Name(), names[language]);
  }
  Make(1.0 / 60, 7);
  EXPECT_EQ(root->Find("Logo")->ChildCount(), 5) << "a language outside 0 to 4 keeps all five";
}

TEST_F(TransitionTest, EachDirectionTakesItsFramesAtSixtyAndThirty) {
  // 46 frames at 1/60 s are about 0.77 s and 25 at 1/30 s about 0.83 s. Half the rate does not
  // give exactly half the count, so each is pinned separately.
  for (auto [delta, frames] : {std::pair{1.0 / 60, 46}, std::pair{1.0 / 30, 25}}) {
    Make(delta);
    int closed = 0, opened = 0;
    mask->MaskInStart([&] { ++closed; });
    EXPECT_TRUE(mask->isScale);
    // A square of size 0.5 centred on 0.5 has its corner at 0.5 - 0.5 / 2 = 0.25.
    EXPECT_EQ(image->uv_rect, vec4(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_TRUE(image->Enabled());
    EXPECT_TRUE(LogoShown());
    EXPECT_EQ(FramesUntil(closed), frames) << "closing at " << delta;
    h->Step(3);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(mask->isScale);
    EXPECT_EQ(mask->MaskStatus, TransitionScaleMask::MaskStatusType::Disable);
    EXPECT_EQ(image->uv_rect, vec4(1, 1, 1, 1)) << "only the edge colour shows";
    EXPECT_TRUE(image->Enabled()) << "the screen stays covered";
    EXPECT_TRUE(LogoShown());

    mask->MaskOutStart([&] { ++opened; });
    EXPECT_FLOAT_EQ(mask->Size, 150);
    // The same centring at size 150: 0.5 - 150 / 2 = -74.5.
    EXPECT_FLOAT_EQ(image->uv_rect.x, 0.5f - 75);
    EXPECT_FLOAT_EQ(image->uv_rect.z, 150);
    EXPECT_EQ(FramesUntil(opened), frames) << "opening at " << delta;
    EXPECT_LE(mask->Size, 0.5f);
    EXPECT_FALSE(image->Enabled());
    EXPECT_FALSE(LogoShown());
  }
}

TEST_F(TransitionTest, SquareStaysCentredWhileItGrows) {
  Make();
  mask->MaskInStart({});
  h->Step(10);
  const vec4 r = image->uv_rect;
  EXPECT_FLOAT_EQ(r.z, r.w);
  EXPECT_NEAR(r.x + r.z / 2, 0.5f, 1e-5f);
  EXPECT_NEAR(r.y + r.w / 2, 0.5f, 1e-5f);
  EXPECT_GT(r.z, 0.5f);
}

TEST_F(TransitionTest, SecondStartIsDroppedWithItsCallback) {
  Make();
  int first = 0, second = 0, third = 0;
  mask->MaskInStart([&] { ++first; });
  mask->MaskInStart([&] { ++second; });  // two leave buttons in the same moment
  h->Step(10);
  mask->MaskOutStart([&] { ++third; });  // an opening asked for while closing
  // Enough for the closing to end, its 46 frames being partly used, and for a start that had been
  // queued instead of dropped to show itself.
  h->Step(100);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 0);
  EXPECT_EQ(image->uv_rect, vec4(1, 1, 1, 1)) << "the running closing ended as its own";

  int opened = 0, closing = 0;
  mask->MaskOutStart([&] { ++opened; });
  h->Step(5);
  mask->MaskInStart([&] { ++closing; });  // a leave button while the scene opens
  h->Step(100);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closing, 0);
  EXPECT_FALSE(image->Enabled());
}

TEST_F(TransitionTest, TimeScaleZeroHoldsIt) {
  Make();
  int closed = 0;
  mask->MaskInStart([&] { ++closed; });
  h->Step(5);
  const float size = mask->Size;
  World::SetTimeScale(0);
  // More than six times the 46 frames a closing needs, so one that ignored the time scale would
  // have ended.
  h->Step(300);
  EXPECT_FLOAT_EQ(mask->Size, size);
  EXPECT_EQ(closed, 0);
  // The scale is static, not part of this harness, so it has to go back to 1 for the closing to
  // finish and for later tests.
  World::SetTimeScale(1);
  h->Step(60);
  EXPECT_EQ(closed, 1);
}

TEST_F(TransitionTest, TemplateValuesReplaceTheDefaults) {
  h.reset();
  h = std::make_unique<test::Harness>();
  Object* o = h->Build(Json::parse(R"({"name": "UiTransition", "components": [{"type": "Rect"},
      {"type": "RawImage"}, {"type": "TransitionScaleMask", "SPEED": 4, "SIZE_MAX": 20}],
      "children": [{"name": "Logo"}]})"));
  auto* m = o->Get<TransitionScaleMask>();
  // No step has run yet, so the values must be in place as soon as Build returns.
  EXPECT_FLOAT_EQ(m->SPEED, 4);
  EXPECT_FLOAT_EQ(m->SizeMax, 20);
  int opened = 0;
  m->MaskOutStart([&] { ++opened; });
  EXPECT_FLOAT_EQ(m->Size, 20);
  h->Step(100);
  EXPECT_EQ(opened, 1);
}

// A scene started at once (--scene Game, --scene Shop) opens with the transition from its
// first frame: the language must be set before the transition keeps its logo.
struct DirectStart {
  const char* scene;
  const char* transition;  // its path
  const char* system_language;
  const char* logo;  // the child kept
  const char* picture;
  friend void PrintTo(const DirectStart& c, std::ostream* os) {
    *os << c.scene << " in " << c.system_language;
  }
};

class TransitionDirectStartTest : public ::testing::TestWithParam<DirectStart> {
 protected:
  void TearDown() override { Settings::Reset(); }
};

TEST_P(TransitionDirectStartTest, OpensWithTheLogoOfTheLanguage) {
  const DirectStart& c = GetParam();
  Settings::Set("language", c.system_language);
  test::Harness h({.start_scene = c.scene});
  h.LoadScene(c.scene);
  h.Step();
  auto* mask = h.Get<TransitionScaleMask>(c.transition);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->MaskStatus, TransitionScaleMask::MaskStatusType::Out) << "the scene is opening";
  Object* logo = mask->LogoObject.Get();
  ASSERT_NE(logo, nullptr);
  EXPECT_TRUE(logo->ActiveInHierarchy()) << "the logo shows while the mask is on";
  ASSERT_EQ(logo->ChildCount(), 1);
  EXPECT_EQ(logo->Child(0)->Name(), c.logo);
  auto* image = logo->Child(0)->Get<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->sprite, LoadTexture(c.picture))
      << "shows " << (image->sprite ? image->sprite->name : "no picture");
}

std::vector<DirectStart> DirectStarts() {
  const std::pair<const char*, const char*> scenes[] = {{"Game", "CanvasGame/UiTransition"},
                                                        {"Shop", "CanvasShop/UiTransition"}};
  const char* languages[][3] = {{"ja_JP", "Image_jp", "Textures/logo_jp.png"},
                                {"en_US", "Image_en", "Textures/logo_en.png"},
                                {"zh_CN", "Image_cn", "Textures/logo_cn.png"},
                                {"zh_TW", "Image_tw", "Textures/logo_tw.png"},
                                {"es_ES", "Image_sp", "Textures/logo_sp.png"}};
  std::vector<DirectStart> cases;
  for (auto [scene, transition] : scenes)
    for (auto& l : languages) cases.push_back({scene, transition, l[0], l[1], l[2]});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, TransitionDirectStartTest, ::testing::ValuesIn(DirectStarts()),
                         [](const auto& info) {
                           std::string language = info.param.logo;
                           return std::string(info.param.scene) + "_" + language.substr(6);
                         });

}  // namespace
}  // namespace ps

// Pop-ins, pulses, the flash and the fade on the objects they sit on.
#include "core/ui_widgets.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/mesh.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"
#include "support/harness.h"

namespace ps {
namespace {

// One harness serves a whole test, so the tests that loop over several widgets destroy each canvas
// before making the next.
class WidgetTest : public ::testing::Test {
 protected:
  // A UI object with an image, a template scale and one widget.
  Object* Make(const char* widget, vec3 scale = vec3(1)) {
    Json d =
        Json::parse(R"({"name": "Widget", "components": [{"type": "Rect"}, {"type": "Image"}]})");
    d["scale"] = {scale.x, scale.y, scale.z};
    d["components"].push_back({{"type", widget}});
    // Each call builds a new canvas around the widget. The returned object's Parent is that
    // canvas, and destroying it removes both.
    return h
        .Build(Json{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {d}}})
        ->Find("Widget");
  }
  test::Harness h;
};

TEST_F(WidgetTest, PopInsGrowFromNothingInTheirTime) {
  struct Case {
    const char* type;
    double time;
  };
  // Starting from a template scale of 3 shows that the pop-ins end at 1 and not at the template's
  // scale.
  for (const Case& c :
       {Case{"DialogScale", 0.4}, Case{"DialogBounce", 1.5}, Case{"PageScale", 0.7}}) {
    Object* o = Make(c.type, vec3(3));
    h.Step();
    EXPECT_LT(o->transform().LocalScale().x, 0.5f) << c.type << " starts near 0";
    const double t0 = h.world().Time();
    float peak = 0;
    // The start frame takes the first step.
    while (h.world().Time() - t0 < c.time - 2.0 / 60 - 1e-3) {
      // For 0.4 s the limit is about 0.366 s, passed after 22 steps. With the start step that
      // makes 23 of the 24 frames, so the scale must not be 1 yet, and the two steps after the
      // loop carry it past the end.
      h.Step();
      peak = std::max(peak, o->transform().LocalScale().x);
    }
    EXPECT_NE(o->transform().LocalScale().x, 1) << c.type << " ended early";
    h.Step(2);
    EXPECT_EQ(o->transform().LocalScale(), vec3(1)) << c.type;
    // The std::string makes this compare the text and not two pointers. DialogBounce is exempt
    // from the overshoot check.
    if (c.type != std::string("DialogBounce")) {
      EXPECT_GT(peak, 1.01f) << c.type << " overshoots";
    }
    h.world().DestroyNow(o->Parent());
  }
}

TEST_F(WidgetTest, PulsesStayBetweenTheTemplateScaleAndTheirTarget) {
  struct Case {
    const char* type;
    vec3 start;
    float target;
  };
  for (const Case& c :
       {Case{"NewScale", vec3(1), 1.25f}, Case{"PresectScale", vec3(0.8f, 0.8f, 1), 1}}) {
    Object* o = Make(c.type, c.start);
    // lo and hi begin outside the range of the pulse, so the first sample replaces both.
    float lo = 10, hi = 0, at_leg = 0, at_two = 0;
    for (int i = 1; i <= 240; ++i) {  // four seconds: eight legs
      h.Step();
      vec3 s = o->transform().LocalScale();
      EXPECT_EQ(s.x, s.y);
      EXPECT_EQ(s.z, c.start.z) << c.type << " keeps z";
      lo = std::min(lo, s.x);
      hi = std::max(hi, s.x);
      // A leg lasts 0.5 s, 30 frames: frame 30 is the end of the way out, at the target, and frame
      // 60 is back at the start scale.
      if (i == 30) at_leg = s.x;  // the start frame takes the first step
      if (i == 60) at_two = s.x;
    }
    EXPECT_NEAR(at_leg, c.target, 1e-5f) << c.type;
    EXPECT_NEAR(at_two, c.start.x, 1e-5f) << c.type;
    EXPECT_GE(lo, c.start.x - 1e-5f) << c.type;
    if (c.type == std::string("PresectScale")) {
      EXPECT_LE(hi, c.target + 1e-5f);
    } else {
      EXPECT_GT(hi, c.target) << "easeOutBack overshoots on the way out";
    }
    h.world().DestroyNow(o->Parent());
  }
}

TEST_F(WidgetTest, HandGrowsRestsAndSnapsBackEveryOnePointFourSeconds) {
  Object* o = Make("HandScale");
  h.Step();  // start: half size, and the first step of the growth
  EXPECT_LT(o->transform().LocalScale().x, 0.7f);
  std::vector<double> snaps;
  double rest = 0, longest_rest = 0;
  float previous = o->transform().LocalScale().x;
  // 360 frames are 6 s, room for the three snaps needed to compare two intervals of 1.4 s.
  for (int i = 0; i < 360; ++i) {
    h.Step();
    const float x = o->transform().LocalScale().x;
    // The fall from full size to about half in one frame is well over 0.2, so small changes
    // between frames are not taken for a snap.
    if (x < previous - 0.2f) snaps.push_back(h.world().Time());
    // Any frame not exactly at 1 sets the count back to 0, so longest_rest is the longest unbroken
    // stretch.
    rest = x == 1 ? rest + h.world().DeltaTime() : 0;
    longest_rest = std::max(longest_rest, rest);
    previous = x;
  }
  ASSERT_GE(snaps.size(), 3u);
  // The growth's first step shares the frame of the snap.
  for (size_t i = 1; i < snaps.size(); ++i)
    EXPECT_NEAR(snaps[i] - snaps[i - 1], 1.4 - 1.0 / 120, 1.0 / 120 + 1e-6);
  EXPECT_NEAR(longest_rest, 1, 1.0 / 60 + 1e-6) << "it rests 1 s at full size";
}

TEST_F(WidgetTest, FlashFadesAndRemovesItsObjectOnceAfterOneSecond) {
  Object* o = Make("DialogCameraFlash");
  // The handle turns false once the object is destroyed, while o and image would dangle. The loop
  // therefore tests it before reading the image.
  Handle<Object> handle(o);
  auto* image = o->Get<Image>();
  // A low alpha beforehand, so that more than 0.5 after one step can only come from the widget.
  image->color = Color(1, 1, 1, 0.2f);
  int destroyed = 0;
  h.Step();
  EXPECT_GT(image->color.a, 0.5f) << "starts at full opacity";
  const double t0 = h.world().Time();
  while (h.world().Time() - t0 < 1 - 1e-6) {
    ASSERT_TRUE(handle) << "gone early at " << h.world().Time() - t0;
    EXPECT_EQ(image->color.r, 1);
    h.Step();
  }
  // Counted right at the end of the first second, so the 1 expected below means the object was
  // gone by then and not during the 120 steps that follow.
  destroyed += !handle;
  h.Step(120);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(handle);
  EXPECT_EQ(h.world().FindByName("Widget"), nullptr);
}

TEST_F(WidgetTest, FadeIgnoresASecondStartAndItsCallback) {
  Object* o = Make("FadeInOut");
  auto* fade = o->Get<FadeInOut>();
  auto* image = o->Get<Image>();
  EXPECT_FALSE(image->Enabled());
  int first = 0, second = 0, out = 0;
  fade->FadeInStart([&] { ++first; });
  EXPECT_TRUE(image->Enabled());
  EXPECT_EQ(image->color.a, 1);
  // Five frames leave the fade running, so both starts after it, the one in the other direction
  // included, must be dropped.
  h.Step(5);
  fade->FadeInStart([&] { ++second; });
  fade->FadeOutStart([&] { ++out; });
  h.StepSeconds(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(out, 0);
  EXPECT_FALSE(fade->isFade);
  EXPECT_FALSE(image->Enabled());

  // Accepted now because the first fade has ended. The alpha is 0 at once, before any step.
  fade->FadeOutStart([&] { ++out; });
  EXPECT_EQ(image->color.a, 0);
  h.StepSeconds(0.6);
  EXPECT_EQ(out, 1);
  EXPECT_TRUE(image->Enabled()) << "a fade to black stays on";
  EXPECT_EQ(image->color.a, 1);
}

TEST_F(WidgetTest, ItemAreaPulsesItsOwnMaterialCopy) {
  Object* root = h.Build(Json::parse(R"({"name": "Items", "children": [
      {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "Plane",
        "material": {"color": "#ffffff", "transparent": true}}, {"type": "ItemAreaColor"}]},
      {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "Plane",
        "material": {"color": "#ffffff", "transparent": true}}]}]})"));
  auto* a = root->Find("A")->Get<MeshRenderer>();
  auto* b = root->Find("B")->Get<MeshRenderer>();
  // Both renderers share one material before the first step, so a pulse written into it would show
  // on B as well.
  b->SetSharedMaterial(a->SharedMaterial());
  const MaterialPtr shared = a->SharedMaterial();
  float lo = 1, hi = 0;
  for (int i = 0; i < 120; ++i) {
    h.Step();
    float alpha = a->DrawMaterial()->color.a;
    lo = std::min(lo, alpha);
    // An alpha of 1 in any frame would stay in hi, so the pulse must have taken hold by the first
    // step.
    hi = std::max(hi, alpha);
  }
  EXPECT_NEAR(lo, 0.25f, 1e-4f);
  EXPECT_NEAR(hi, 0.5f, 1e-3f);
  EXPECT_EQ(shared->color.a, 1) << "the shared material is untouched";
  EXPECT_EQ(b->DrawMaterial()->color.a, 1);
}

}  // namespace
}  // namespace ps

// Models under a canvas: drawn by the UI in its order, clipped by scroll views.
#include <gtest/gtest.h>

#include "platform/render/renderer.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"
#include "support/offscreen.h"

namespace ps {
namespace {

using test::Picture;

using test::ExpectPixel;

class UiModelTest : public test::OffscreenTest {};

// Screen pixels of the fixture below (canvas units are pixels, y up from the bottom):
// the scroll view spans x 20..180, y 40..200; Model1 is a red box of 60 around (80, 120)
// with a white ear in front of it at (80, 100) and a yellow nose hidden behind it; Model2 a
// blue box around (190, 120), half outside the view; the green dialog covers x 90..150,
// y 100..140; a small magenta box far behind everything, but after the dialog in the
// canvas's order, covers (55, 110).
const char* kShopLike = R"({"name": "Root", "children": [
  {"name": "Main Camera", "components": [{"type": "Camera", "clear_color": "#000000"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "mode": "ConstantPixelSize"}],
   "children": [
    {"name": "Back", "components": [
      {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]},
      {"type": "Image", "color": "#404040"}]},
    {"name": "Scroll View", "components": [
      {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
       "anchored_position": [20, 40], "size_delta": [160, 160]},
      {"type": "ScrollRect", "content": "Canvas/Scroll View/Content", "vertical": false,
       "inertia": false, "movement_type": "Unrestricted"}],
     "children": [
      {"name": "Content", "components": [
        {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
         "size_delta": [400, 160]}],
       "children": [
        {"name": "Item1", "components": [
          {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [0, 0],
           "anchored_position": [60, 80], "size_delta": [10, 10]}],
         "children": [
          {"name": "Model1", "scale": [60, 60, 60],
           "components": [{"type": "MeshRenderer", "mesh": "Box",
                           "material": {"color": "#ff0000", "lit": false}}],
           "children": [
            {"name": "Nose", "position": [0, 0, 0.6], "scale": [0.3, 0.3, 0.3],
             "components": [{"type": "MeshRenderer", "mesh": "Box",
                             "material": {"color": "#ffff00", "lit": false}}]},
            {"name": "Ear", "position": [0, 0.33, -0.6], "scale": [0.2, 0.2, 0.2],
             "components": [{"type": "MeshRenderer", "mesh": "Box",
                             "material": {"color": "#ffffff", "lit": false}}]}]}]},
        {"name": "Item2", "components": [
          {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [0, 0],
           "anchored_position": [170, 80], "size_delta": [10, 10]}],
         "children": [
          {"name": "Model2", "scale": [60, 60, 60],
           "components": [{"type": "MeshRenderer", "mesh": "Box",
                           "material": {"color": "#0000ff", "lit": false}}]}]}]}]},
    {"name": "Dialog", "components": [
      {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
       "anchored_position": [90, 100], "size_delta": [60, 40]},
      {"type": "Image", "color": "#00ff00"}]},
    {"name": "Top", "components": [
      {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [0, 0],
       "anchored_position": [50, 130], "size_delta": [0, 0]}],
     "children": [
      {"name": "Far", "position": [0, 0, 1000], "scale": [20, 20, 20],
       "components": [{"type": "MeshRenderer", "mesh": "Box",
                       "material": {"color": "#ff00ff", "lit": false}}]}]}]}]})";

TEST_F(UiModelTest, ModelsDrawInTheCanvasOrderAndScrollViewsClipThem) {
  std::string error;
  Object* root = BuildFromJson(*world_, Json::parse(kShopLike), "shop fixture", nullptr, &error);
  ASSERT_NE(root, nullptr) << error;
  world_->Step(1.0 / 60);
  Picture pic = Shot("ui_models.png");
  ASSERT_EQ(pic.width, 320);
  const glm::ivec3 back(0x40, 0x40, 0x40);
  ExpectPixel(pic, 10, 10, back, "the backdrop");
  ExpectPixel(pic, 65, 125, {255, 0, 0}, "a model over the image before it");
  ExpectPixel(pic, 80, 120, {255, 0, 0}, "the part behind stays hidden, whatever the order");
  ExpectPixel(pic, 80, 100, {255, 255, 255}, "the part in front shows");
  ExpectPixel(pic, 100, 120, {0, 255, 0}, "the dialog after it covers it");
  ExpectPixel(pic, 55, 110, {255, 0, 255}, "a later model covers it whatever its depth");
  ExpectPixel(pic, 170, 120, {0, 0, 255}, "inside the scroll view");
  ExpectPixel(pic, 200, 120, back, "cut off at the scroll view's edge");

  // Scrolled 100 to the left: the models move with the content and the clip still holds.
  root->Find("Canvas/Scroll View")->Get<ScrollRect>()->SetContentPosition({-100, 0});
  world_->Step(1.0 / 60);
  pic = Shot("ui_models_scrolled.png");
  ExpectPixel(pic, 70, 120, {0, 0, 255}, "the second model scrolled in");
  ExpectPixel(pic, 15, 120, back, "the first model scrolled out of the view");
  ExpectPixel(pic, 100, 120, {0, 255, 0}, "the dialog still on top");
}

// A lit model under a button, as the shop shows its items: shaded like the scene's models,
// and nothing of it in the 3D pass (taken as world units, its canvas units would put it
// in the camera's view at (212, 120)).
TEST_F(UiModelTest, AModelUnderAButtonIsLitAndNotDrawnInTheWorld) {
  std::string error;
  Object* root = BuildFromJson(*world_, Json::parse(R"({"name": "Root", "children": [
    {"name": "Main Camera", "position": [0, 100, -400],
     "components": [{"type": "Camera", "clear_color": "#203040"}]},
    {"name": "Light", "rotation": [30, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "mode": "ConstantPixelSize"}],
     "children": [
      {"name": "Button", "components": [
        {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [0, 0],
         "anchored_position": [100, 100], "size_delta": [120, 120]},
        {"type": "Image", "color": "#f0e0c0"}, {"type": "Button"}],
       "children": [
        {"name": "Item", "components": [{"type": "Rect", "size_delta": [0, 0]}],
         "children": [
          {"name": "Ball", "rotation": [20, 30, 0], "scale": [80, 80, 80],
           "components": [{"type": "MeshRenderer", "mesh": "Sphere",
                           "material": {"color": "#e05050"}}]}]}]}]}]})"),
                               "lit fixture", nullptr, &error);
  ASSERT_NE(root, nullptr) << error;
  world_->Step(1.0 / 60);
  Picture pic = Shot("ui_model_lit.png");
  // The button spans x 40..160, y 80..200 on the screen; the ball 80 across at (100, 140).
  glm::ivec4 lit = pic.At(90, 130), edge = pic.At(125, 160);
  EXPECT_GT(lit.r, 150) << "the side towards the light";
  EXPECT_LT(edge.r, lit.r - 30) << "the side away from it is darker";
  EXPECT_GT(lit.r, lit.g + 60) << "red";
  ExpectPixel(pic, 50, 90, {0xf0, 0xe0, 0xc0}, "the button around it");
  ExpectPixel(pic, 212, 120, {0x20, 0x30, 0x40}, "no copy of it in the world");
}

}  // namespace
}  // namespace ps

// The screens' layout check finds each kind of fault on a screen made to have it, and none
// on the same screen put right: so that a sound screen passes for being sound, not for a
// check that looks at nothing.
#include "support/layout_audit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/json.h"
#include "support/harness.h"

namespace ps {
namespace {

Json Rect(vec2 at, vec2 size) {
  return {{"type", "Rect"}, {"anchored_position", {at.x, at.y}}, {"size_delta", {size.x, size.y}}};
}
Json Sprite(const char* picture) { return {{"type", "Image"}, {"sprite", picture}}; }
Json Node(const char* name, Json components, Json children = Json::array()) {
  return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}
// A dialog's panel with what it holds.
Json Panel(Json children) {
  return Node("Panel", {Rect({0, 0}, {800, 400}), Sprite("Textures/ui_panel.png")},
              std::move(children));
}
Json Label(vec2 at, const char* colour = "#5a2a0c", const char* words = "Buy super paw strikes") {
  return Node("Label", {Rect(at, {400, 60}),
                        {{"type", "Text"},
                         {"text", words},
                         {"font_size", 36},
                         {"color", colour},
                         {"alignment", "MiddleCenter"},
                         {"wrap", false}}});
}
Json Button(const char* name, vec2 at) {
  return Node(name,
              {Rect(at, {200, 80}), Sprite("Textures/ui_button_green.png"), {{"type", "Button"}}});
}
// A dialog: a window-wide backdrop, its panel and a close button at `close`.
Json Dialog(vec2 close) {
  return Node(
      "Dialog",
      {{{"type", "Rect"}, {"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size_delta", {0, 0}}},
       {{"type", "Image"}, {"color", {0, 0, 0, 0.375}}}},
      {Panel(Json::array()), Node("Close", {Rect(close, {96, 96}),
                                            Sprite("Textures/ui_button_close.png"),
                                            {{"type", "Button"}}})});
}
// A box model on a stand, and what is drawn after it.
Json Model(Json after) {
  Json item = Node(
      "Item", {Rect({0, 0}, {0, 0})},
      {{{"name", "Box"},
        {"scale", {100, 100, 100}},
        {"components",
         {{{"type", "MeshRenderer"}, {"mesh", "Box"}, {"material", {{"color", "#ff0000"}}}}}}}});
  return Node("Stand", {Rect({0, 0}, {300, 300}), Sprite("Textures/ui_stage_tile.png")},
              {item, std::move(after)});
}
Json Outlined(Json label) {
  label["components"].push_back(
      {{"type", "Outline"}, {"effect_color", "#3a2a1a"}, {"effect_distance", {2, -2}}});
  return label;
}

struct Case {
  const char* name;
  const char* fault;  // what the report says; "" for a sound screen
  Json objects;       // the canvas's children
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LayoutAuditTest : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutAuditTest, ReportsTheFaultOfItsScreen) {
  test::Harness h{test::FreshSave()};
  h.Build(Json{
      {"name", "Canvas"},
      {"components",
       {{{"type", "Canvas"}}, {{"type", "CanvasScaler"}, {"reference_resolution", {1280, 720}}}}},
      {"children", GetParam().objects}});
  h.Step();
  const std::vector<std::string> faults = test::AuditLayout(h.world());
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  if (*GetParam().fault == 0)
    EXPECT_TRUE(faults.empty()) << all;
  else
    EXPECT_NE(all.find(GetParam().fault), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutAuditTest,
    ::testing::Values(
        Case{"Sound", "", {Panel({Label({0, 60}), Button("Ok", {0, -100})})}},
        Case{"LabelUnderABadge",
             "covered: label \"Buy super paw strikes\"",
             {Panel({Label({0, 60}),
                     Node("New", {Rect({150, 60}, {80, 46}), Sprite("Textures/ui_new.png")})})}},
        Case{"LabelOverThePanelsRim", "edge: label", {Panel({Label({230, 60})})}},
        Case{"ButtonsOverlap",
             "overlap: button Canvas/Panel/Ok",
             {Panel({Button("Ok", {0, -100}), Button("No", {120, -100})})}},
        Case{"ButtonLeavesTheWindow",
             "outside: button Canvas/Panel/Ok",
             {Panel({Button("Ok", {600, -100})})}},
        Case{"PaleLabelOnThePanel",
             "contrast: label",
             {Panel({Label({0, 60}, "#f0c890", "Attack Power")})}},
        Case{"WhiteLabelOverTheScene",
             "against the 3D scene behind it",
             {Label({0, 0}, "#ffffff", "Target")}},
        Case{"OutlinedLabelOverTheScene", "", {Outlined(Label({0, 0}, "#ffffff", "Target"))}},
        Case{"BadgeOverAModel",
             "covered: the face of model Canvas/Stand/Item/Box",
             {Model(Node("New", {Rect({20, 10}, {80, 46}), Sprite("Textures/ui_new.png")}))}},
        Case{"BadgeBesideAModel",
             "",
             {Model(Node("New", {Rect({-100, 0}, {80, 46}), Sprite("Textures/ui_new.png")}))}},
        Case{"CloseOverAButtonBeneath",
             "overlap: button Canvas/Dialog/Close",
             {Button("Setting", {500, 300}), Dialog({480, 290})}},
        // Over a button beneath as well, but on the panel, which hides that button there.
        Case{"CloseOnItsPanel", "", {Button("Setting", {330, 150}), Dialog({330, 130})}},
        Case{"StretchedPicture",
             "stretched: picture",
             {Node("Badge", {Rect({0, 0}, {300, 40}), Sprite("Textures/ui_new.png")})}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ps

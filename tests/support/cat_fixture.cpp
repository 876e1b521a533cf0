#include "support/cat_fixture.h"

#include <cstdio>

#include "platform/anim/animation.h"
#include "platform/scene/json.h"

namespace ps::test {

namespace {

struct Movement {
  const char* name;
  float length;
  const char* loop;
};
// As the real clips have them.
constexpr Movement kMovements[] = {
    {"attack_ketsu", 0.4f, "loop"},  {"attack_l", 0.4f, "once"},    {"attack_r", 0.4f, "once"},
    {"attack2_l", 0.45f, "once"},    {"attack2_r", 0.45f, "once"},  {"damage00", 0.6f, "once"},
    {"damage01", 0.7f, "once"},      {"damage02", 1.2f, "loop"},    {"ketsu_wait00", 0.5f, "loop"},
    {"ketsu_wait01", 0.4f, "loop"},  {"ketsu_wait02", 0.3f, "loop"}, {"roll_down", 1, "once"},
    {"roll_up", 1.2f, "once"},       {"wait00", 2, "loop"},         {"wait01", 1.2f, "once"},
    {"wait02", 2, "loop"},           {"wait03", 1.6f, "loop"},      {"walk", 0.6f, "loop"}};

// The masks keep each channel to two digits, so the seven characters and the terminator fill s
// exactly: (1, 16, 239) gives #0110ef.
std::string Hex(int r, int g, int b) {
  char s[8];
  std::snprintf(s, sizeof s, "#%02x%02x%02x", r & 255, g & 255, b & 255);
  return s;
}

Json Mat(const std::string& colour) { return {{"color", colour}}; }

Json Part(const std::string& name, const Json& material) {
  return {{"name", name},
          {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "Box"},
                                       {"materials", Json::array({material})}}})}};
}

// The volume is placed by moving its object, with the collider centred on it: CatAttackForword, at
// z 0.9 with depth 1.2, reaches from 0.3 to 1.5 in front of the cat.
Json Trigger(const char* name, const char* component, vec3 centre, vec3 size) {
  return {{"name", name},
          {"position", {centre.x, centre.y, centre.z}},
          {"components", Json::array({{{"type", "BoxCollider"}, {"is_trigger", true},
                                       {"size", {size.x, size.y, size.z}}},
                                      {{"type", component}}})}};
}

Json Rect(vec2 anchor_min, vec2 anchor_max, vec2 pos, vec2 size) {
  return {{"type", "Rect"},
          {"anchor_min", {anchor_min.x, anchor_min.y}},
          {"anchor_max", {anchor_max.x, anchor_max.y}},
          {"anchored_position", {pos.x, pos.y}},
          {"size_delta", {size.x, size.y}}};
}

// Put together from the innermost object outwards, because each level holds its children by value.
// The slider names its fill by a path that starts at the gauge itself, such as Combo/Slider/Fill
// Area/Fill, so renaming a level here means changing that path too.
Json Gauge(const char* name, vec2 pos) {
  Json fill = {{"name", "Fill"},
               {"components", Json::array({Rect({0, 0}, {0, 1}, {0, 0}, {0, 0}),
                                           {{"type", "Image"}, {"color", "#ffffff"}}})}};
  Json area = {{"name", "Fill Area"},
               {"components", Json::array({Rect({0, 0}, {1, 1}, {0, 0}, {0, 0})})},
               {"children", Json::array({fill})}};
  Json slider = {{"name", "Slider"},
                 {"components", Json::array({Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 24}),
                                             {{"type", "Slider"}, {"fill_rect", std::string(name) + "/Slider/Fill Area/Fill"}}})},
                 {"children", Json::array({area})}};
  return {{"name", name},
          {"components", Json::array({Rect({0.5f, 0}, {0.5f, 0}, pos, {320, 40})})},
          {"children", Json::array({slider})}};
}

}  // namespace

Json FixtureCatModel() {
  // Four rigs times the eighteen movements give 72 clips, named like cat_a_walk. Each has one
  // small curve that stretches the body's height from 1 to 1.1 over the clip's whole length.
  Json clips = Json::array();
  for (const char* rig : {"cat_a_", "cat_b_", "cat_c_", "cat_d_"})
    for (const Movement& m : kMovements)
      clips.push_back({{"name", std::string(rig) + m.name},
                       {"length", m.length},
                       {"loop", m.loop},
                       {"curves", Json::array({{{"path", "cat_normal_001"},
                                                {"property", "scale"},
                                                {"keys", {{0, 1, 1, 1}, {m.length, 1, 1.1, 1}}}}})}});
  // The body is the one part with two material slots; the parts made by Part have a single one.
  Json body = {{"name", "cat_normal_001"},
               {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "Box"},
                                            {"materials", Json::array({Mat("#808080"),
                                                                       Mat("#000000")})}}})}};
  Json children = Json::array({body, Part("cat_boots", Mat("#101010")),
                               Part("cat_glove", Mat("#202020")),
                               Part("cat_necklace", Mat("#303030"))});
  for (const char* o : {"cat_necklace_bell00", "cat_necklace_bell01", "cat_necklace_bell02",
                        "cat_necklace_coin", "cat_necklace_stone00", "cat_necklace_stone01",
                        "cat_necklace_stone02", "cat_necklace_stone03"})
    children.push_back(Part(o, Mat("#404040")));
  return {{"name", "Cat.001"},
          {"components", Json::array({{{"type", "Animation"}, {"play_automatically", false},
                                       {"clips", clips}}})},
          {"children", children}};
}

Json FixtureCat() {
  // The base is the red channel and differs from list to list, while green and blue move with the
  // index, so a colour tells both the list and the entry. Entry 2 of CatItemMaterial (base 3) is
  // #0320df. Sixteen entries are the most that fit: at index 16 green would wrap round to 0.
  auto list = [](int n, int base) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(Mat(Hex(base, i * 16, 255 - i * 16)));
    return a;
  };
  Json cat = {{"type", "Cat"},
              {"CatMaterial", list(16, 1)},
              {"CatEyeMaterial", list(2, 2)},
              {"CatItemMaterial", list(16, 3)},
              {"CatItemCoinMaterial", list(3, 4)},
              {"CatItemBellMaterial", list(3, 5)}};
  // Half the height equals the centre's y, so the capsule's bottom lies at the cat's origin and
  // the cat stands on the floor at y 0.
  Json body = {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.2}, {"center", {0, 0.6, 0}}};
  Json rb = {{"type", "Rigidbody"}, {"freeze_rotation", {true, true, true}}};
  return {{"name", "Cat"},
          {"tag", "Cat"},
          {"components", Json::array({rb, body, cat})},
          {"children",
           Json::array({FixtureCatModel(),
                        Trigger("CatAttackForword", "CatAttack", {0, 0.6f, 0.9f}, {1.4f, 1.2f, 1.2f}),
                        Trigger("CatAttackTop", "CatAttack", {0, 1.8f, 0.5f}, {1.4f, 1.2f, 1.6f}),
                        Trigger("CatAttackSpecial", "CatAttackSpecial", {0, 0.6f, 0.5f}, {2, 1.4f, 2}),
                        Trigger("CatAttackCyclone", "CatAttackSpecial", {0, 0.6f, 0}, {3.4f, 1.4f, 3.4f}),
                        Trigger("CatTopSensor", "CatAttackTopSensor", {0, 1.8f, 0.4f}, {1.2f, 1.2f, 1.6f})})}};
}

void BuildCatSurroundings(Harness& h) {
  h.Instantiate("Prefabs/Core/SoundController")->SetName("SoundController");
  h.Build({{"name", "Main Camera Game"},
           {"rotation", {46, 0, 0}},
           {"components", Json::array({{{"type", "Camera"}}})}});
  h.Instantiate("Prefabs/Game/Target")->SetName("Target");
  // The box is 1 thick and centred at y -0.5, which puts its upper face at y 0.
  h.Build({{"name", "Floor"},
           {"tag", "Floor"},
           {"position", {0, -0.5, 0}},
           {"components", Json::array({{{"type", "BoxCollider"}, {"size", {60, 1, 60}}}})}});
  Json button = {{"name", "Joybutton"},
                 {"components",
                  Json::array({Rect({1, 0}, {1, 0}, {-150, 150}, {180, 180}),
                               {{"type", "Image"}, {"color", "#ffcc66"}},
                               {{"type", "Button"},
                                {"on_pointer_down", Json::array({{{"method", "OnClickButtonDown"}}})},
                                {"on_pointer_up", Json::array({{{"method", "OnClickButtonUp"}}})}},
                               {{"type", "Joybutton"}}})}};
  h.Build({{"name", "CanvasGame"},
           {"components", Json::array({{{"type", "Canvas"}},
                                       {{"type", "CanvasScaler"}, {"reference_resolution", {1280, 720}}}})},
           {"children", Json::array({Gauge("Combo", {0, 680}), Gauge("AttackPower", {0, 40}), button})}});
}

Object* CatRig::Part(const std::string& name) const { return cat->object().Find("Cat.001/" + name); }

// Without an Animation this is simply false, so a rig whose cat failed to build answers no for
// every column.
bool CatRig::Playing(int column) const { return anim && anim->IsPlaying(Cat::Clip(column)); }

CatRig BuildCatRig(Harness& h) { return BuildCatRig(h, FixtureCat()); }

CatRig BuildCatRig(Harness& h, const Json& cat) {
  // The surroundings come first, so that the objects the cat looks up are there when it is built.
  BuildCatSurroundings(h);
  CatRig rig;
  Object* o = h.Build(cat);
  // Build has already recorded the test failure; the rig goes back with its pointers null.
  if (!o) return rig;
  rig.cat = o->Get<Cat>();
  rig.button = h.Get<Joybutton>("CanvasGame/Joybutton");
  // A scene makes all its objects before any creation step; built one by one, the button
  // was made before the cat it looks for.
  rig.button->Cat = Handle<Cat>(rig.cat);
  rig.anim = o->Find("Cat.001")->Get<Animation>();
  return rig;
}

}  // namespace ps::test

#include "platform/render/lighting.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"


#include <cstdlib>

#include "platform/app/desktop.h"
#include "platform/render/camera.h"
#include "platform/render/ui_draw_list.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "support/harness.h"
#include "support/offscreen.h"
#include "support/picture.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

using test::Picture;
using test::ReadPng;


// Compares red, green and blue only; alpha is passed in but not looked at. The tolerance is an
// absolute distance per channel, on the 0 to 255 scale.
void ExpectNear(glm::ivec4 got, glm::ivec4 want, int tolerance, const char* what) {
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(got[k], want[k], tolerance)
        << what << " channel " << k << ": got (" << got.r << ", " << got.g << ", " << got.b << ")";
}

// The light is turned 90 degrees about x so that it shines straight down. The box is one unit high
// and centred at y 0.5, so its top is at y 1 and its near face at z -0.5. Sparks has rate 0, speed
// 0 and lifetime 100, so its three particles stay at the emitter until the picture is taken.
const char* kScene = R"({
  "name": "Root",
  "children": [
    {"name": "Main Camera", "position": [0, 3, -6], "rotation": [25, 0, 0],
     "components": [{"type": "Camera", "clear_color": "#3366cc"}]},
    {"name": "Light", "rotation": [90, 0, 0], "components": [{"type": "Light"}]},
    {"name": "Floor", "scale": [12, 1, 12],
     "components": [{"type": "MeshRenderer", "mesh": "Plane", "material": {"color": "#808080"}}]},
    {"name": "Box", "position": [0, 0.5, 0],
     "components": [{"type": "MeshRenderer", "mesh": "Box", "material": {"color": [0.9, 0.1, 0.1]}}]},
    {"name": "Ball", "position": [2.5, 1.5, 0], "scale": [0.5, 0.5, 0.5],
     "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": {"color": "#20c020"}},
                    {"type": "BlobShadow", "radius": 0.6, "opacity": 0.8}]},
    {"name": "Sparks", "position": [-2.5, 1.5, 0],
     "components": [{"type": "ParticleEmitter", "rate": 0, "start_speed": 0, "start_size": 0.8,
                     "lifetime": 100, "color": "#ffff00", "bursts": [{"time": 0, "count": 3}]}]}
  ]
})";

// A 2 x 2 picture: red, green over blue, white.
TexturePtr Checker() {
  auto t = std::make_shared<Texture>();
  t->width = t->height = 2;
  // Without blending between texels each quarter of the quad has one flat colour, so a check need
  // not hit the exact centre of a texel.
  t->point_filter = true;
  // Four bytes a texel, 2 x 2 x 4 = 16 values, with the top row first because uv (0, 0) is the
  // quad's top left corner.
  t->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  return t;
}

// Corners run top left, top right, bottom right, bottom left, with y growing downwards, and the uv
// values follow the same order. The clip is an index into the draw list's clips; the default of -1
// stands for no clip.
UiQuad Rect(vec2 min, vec2 max, Color color, const Texture* texture = nullptr, int clip = -1) {
  UiQuad q;
  q.pos[0] = min;
  q.pos[1] = {max.x, min.y};
  q.pos[2] = max;
  q.pos[3] = {min.x, max.y};
  q.uv[0] = {0, 0};
  q.uv[1] = {1, 0};
  q.uv[2] = {1, 1};
  q.uv[3] = {0, 1};
  q.color = color;
  // A plain pointer that does not keep the texture alive, so the caller has to hold its TexturePtr
  // until the quad has been drawn.
  q.texture = texture;
  q.clip = clip;
  return q;
}

// The test scene drawn into an offscreen window; skips when no GL context can be made.
class RenderTest : public test::OffscreenTest {};

TEST_F(RenderTest, SceneAndUiReachThePicture) {
  std::string error;
  Object* root = BuildFromJson(*world_, Json::parse(kScene), "render fixture", nullptr, &error);
  ASSERT_NE(root, nullptr) << error;
  TexturePtr checker = Checker();
  SetUiDrawSource([&](World&, UiDrawList& list) {
    list.clips.push_back({{200, 150}, {240, 230}});
    list.quads.push_back(
        Rect({200, 150}, {300, 230}, Color(1, 0, 1, 1), nullptr, 0));  // clipped at x 240
    list.quads.push_back(Rect({250, 20}, {310, 80}, Color(1), checker.get()));
    list.quads.push_back(Rect({10, 200}, {60, 230}, Color(1, 1, 1, 0.5f)));  // half over the floor
  });
  Step();
  Picture pic = Shot("render_scene.png");
  ASSERT_EQ(pic.width, 320);
  ASSERT_EQ(pic.height, 240);
  Camera* cam = world_->FindByName("Main Camera")->Get<Camera>();

  ExpectNear(pic.At(2, 2), {0x33, 0x66, 0xcc, 255}, 2, "clear colour in the corner");
  // Lit from straight above: the top face is colour x (ambient + light) = colour x 1.05.
  vec3 top = cam->WorldToScreenPoint({0, 1, 0});
  EXPECT_GT(top.z, 0);
  ExpectNear(pic.At(vec2(top)), {240, 27, 27, 255}, 6, "box top");
  // The front face is lit only by the ambient light.
  vec3 front = cam->WorldToScreenPoint({0, 0.4f, -0.5f});
  ExpectNear(pic.At(vec2(front)), {80, 9, 9, 255}, 6, "box front");
  glm::ivec4 floor = pic.At(vec2(cam->WorldToScreenPoint({-1.5f, 0, -2})));
  ExpectNear(floor, {135, 135, 135, 255}, 6, "floor");
  glm::ivec4 shadow = pic.At(vec2(cam->WorldToScreenPoint({2.5f, 0, 0.45f})));
  EXPECT_LT(shadow.r, floor.r - 40) << "the blob shadow darkens the floor";
  glm::ivec4 spark = pic.At(vec2(cam->WorldToScreenPoint({-2.5f, 1.5f, 0})));
  EXPECT_GT(spark.r, 200);
  EXPECT_GT(spark.g, 200);
  EXPECT_LT(spark.b, 60) << "a yellow particle";

  ExpectNear(pic.At(220, 190), {255, 0, 255, 255}, 1, "quad inside its clip");
  ExpectNear(pic.At(270, 190), floor, 6, "quad cut off by its clip");
  ExpectNear(pic.At(265, 35), {255, 0, 0, 255}, 1, "texture top left");
  ExpectNear(pic.At(295, 35), {0, 255, 0, 255}, 1, "texture top right");
  ExpectNear(pic.At(265, 65), {0, 0, 255, 255}, 1, "texture bottom left");
  ExpectNear(pic.At(295, 65), {255, 255, 255, 255}, 1, "texture bottom right");
  glm::ivec4 under = pic.At(35, 235), blended = pic.At(35, 215);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(blended[k], (under[k] + 255) / 2, 3) << "half-transparent quad";
}

// The UI layer's own canvas, image and text, drawn over the 3D pass.
TEST_F(RenderTest, CanvasImageAndTextReachThePicture) {
  std::string error;
  Object* root = BuildFromJson(*world_, Json::parse(R"({"name": "R", "children": [
    {"name": "Main Camera", "components": [{"type": "Camera", "clear_color": "#000000"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "mode": "ConstantPixelSize"}],
     "children": [
      {"name": "Panel", "components": [
        {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
         "anchored_position": [20, 20], "size_delta": [100, 60]},
        {"type": "Image", "color": "#00ff00"}]},
      {"name": "Label", "components": [
        {"type": "Rect", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1],
         "anchored_position": [150, -20], "size_delta": [160, 60]},
        {"type": "Text", "text": "Paw", "font_size": 40, "color": "#ffffff"}]}]}]})"),
                               "ui fixture", nullptr, &error);
  ASSERT_NE(root, nullptr) << error;
  Step();
  Picture pic = Shot("render_ui.png");
  ASSERT_EQ(pic.width, 320);
  // The panel stands 20 px from the bottom left, 100 x 60.
  ExpectNear(pic.At(70, 240 - 50), {0, 255, 0, 255}, 1, "image inside its rectangle");
  ExpectNear(pic.At(5, 5), {0, 0, 0, 255}, 1, "clear colour outside");
  // Text pixels: bright ones inside the label's rectangle (x 150..310, y 20..80), none outside.
  int inside = 0, outside = 0;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      glm::ivec4 c = pic.At(x, y);
      bool white = c.r > 200 && c.g > 200 && c.b > 200;
      if (!white) continue;
      if (x >= 150 && x < 310 && y >= 20 && y < 80) ++inside;
      else ++outside;
    }
  EXPECT_GT(inside, 100) << "the text's glyphs are drawn";
  EXPECT_EQ(outside, 0) << "nothing white outside the text's rectangle";
}

TEST_F(RenderTest, CamerasDrawByDepthAndTheFirstClears) {
  std::string error;
  Object* root = BuildFromJson(*world_, Json::parse(R"({"name": "R", "children": [
    {"name": "Top", "components": [{"type": "Camera", "depth": 5, "clear_color": "#ff0000"}]},
    {"name": "Bottom", "components": [{"type": "Camera", "depth": -1, "clear_color": "#00ff00"}]}]})"),
                               "cameras", nullptr, &error);
  ASSERT_NE(root, nullptr) << error;
  ExpectNear(Shot("render_cameras.png").At(5, 5), {0, 255, 0, 255}, 1, "the lowest depth clears");
}

// Solid meshes drawn as if each went over the ones before it: the nearest shows, of two in
// the same place the later one, and one that only reaches into the view is not left out.
TEST_F(RenderTest, SolidMeshesShowTheNearestAndTheLaterOfTwoInOnePlace) {
  std::string error;
  Object* root = BuildFromJson(*world_, Json::parse(R"({"name": "R", "children": [
    {"name": "Main Camera", "position": [0, 3, -6], "rotation": [25, 0, 0],
     "components": [{"type": "Camera", "clear_color": "#000000"}]},
    {"name": "Mirrored", "position": [0, 1, 0], "scale": [-1, 1, 1], "components": [
      {"type": "MeshRenderer", "mesh": "Box", "material": {"color": "#ff0000", "lit": false}}]},
    {"name": "Wall", "position": [0, 1, 4], "scale": [14, 8, 0.2], "components": [
      {"type": "MeshRenderer", "mesh": "Box", "material": {"color": "#0000ff", "lit": false}}]},
    {"name": "Under", "position": [2.5, 1, 0], "components": [
      {"type": "MeshRenderer", "mesh": "Box", "material": {"color": "#00ff00", "lit": false}}]},
    {"name": "Over", "position": [2.5, 1, 0], "components": [
      {"type": "MeshRenderer", "mesh": "Box", "material": {"color": "#ffff00", "lit": false}}]},
    {"name": "Bar", "position": [-13, 1, 0], "scale": [20, 0.4, 0.4], "components": [
      {"type": "MeshRenderer", "mesh": "Box", "material": {"color": "#ffffff", "lit": false}}]}
  ]})"), "solid order", nullptr, &error);
  ASSERT_NE(root, nullptr) << error;
  Picture pic = Shot("solid_order.png");
  Camera* cam = world_->FindByName("Main Camera")->Get<Camera>();
  struct Case {
    const char* what;
    vec3 at;
    glm::ivec4 colour;
  };
  for (const Case& c : {
           Case{"a mirrored box before the wall drawn after it", {0, 1, -0.5f}, {255, 0, 0, 255}},
           Case{"the wall round it", {4.5f, 3, 3.9f}, {0, 0, 255, 255}},
           Case{"the later of two boxes in one place", {2.5f, 1, -0.5f}, {255, 255, 0, 255}},
           Case{"the end of a bar whose middle is far out of view", {-3.5f, 1, -0.2f},
                {255, 255, 255, 255}},
       }) {
    const vec3 p = cam->WorldToScreenPoint(c.at);
    ASSERT_GT(p.x, 0) << c.what;
    ASSERT_LT(p.x, 320) << c.what;
    ExpectNear(pic.At(vec2(p)), c.colour, 1, c.what);
  }
}

TEST_F(RenderTest, PolledEventsReachTheWorld) {
  // Zeroed so that the fields the test does not set, such as the key's repeat flag, hold no stray
  // values.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_LEFT;
  // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
  // failure, so only 1 will do.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  EXPECT_TRUE(frontend_->Poll(*world_));
  EXPECT_EQ(world_->Input().horizontal, -1);
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_FALSE(frontend_->Poll(*world_)) << "closing the window ends the loop";
}

// Runs the built program as a process of its own, so the option parsing, the frame limit and the
// writing of the file are tested together. The file name is in single quotes to keep the shell
// from splitting a path with spaces.
TEST_F(RenderTest, ProgramWritesScreenshotOption) {
  std::string file = dir_.File("program.png");
  std::string cmd =
      std::string(PS_BINARY) + " --window 200x100 --frames 2 --screenshot '" + file + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Picture pic = ReadPng(file);
  EXPECT_EQ(pic.width, 200);
  EXPECT_EQ(pic.height, 100);
}

TEST(CameraTest, ScreenPointsAndRaysAgree) {
  test::Harness h;
  Object* o = h.world().CreateObject("Cam");
  o->transform().SetPosition({1, 2, -3});
  o->transform().SetEulerAngles({20, 30, 0});
  Camera* cam = o->Add<Camera>();
  // A point straight ahead of the camera has to land in the middle of the 1280 x 720 screen
  // whatever the camera's position and rotation, with its distance of 10 as z.
  vec3 centre = cam->WorldToScreenPoint(o->transform().TransformPoint({0, 0, 10}));
  EXPECT_NEAR(centre.x, 640, 0.01f);
  EXPECT_NEAR(centre.y, 360, 0.01f);
  EXPECT_NEAR(centre.z, 10, 1e-3f);
  // Up in the world is up on the screen (smaller y); right is right.
  vec3 up = cam->WorldToScreenPoint(o->transform().TransformPoint({0, 1, 10}));
  vec3 right = cam->WorldToScreenPoint(o->transform().TransformPoint({1, 0, 10}));
  EXPECT_LT(up.y, centre.y);
  EXPECT_GT(right.x, centre.x);
  vec3 target(4, 0.5f, 6);
  // Goes from world to screen and back. The direction is measured from the ray's own origin, so
  // the test does not depend on where along the line the ray starts.
  Ray ray = cam->ScreenPointToRay(vec2(cam->WorldToScreenPoint(target)));
  vec3 to = glm::normalize(target - ray.origin);
  // A dot product of 0.99999 between unit vectors is an angle of about a quarter of a degree.
  EXPECT_GT(glm::dot(to, ray.direction), 0.99999f);
}

TEST(ScreenshotTest, HeadlessWritesTheClearColour) {
  test::Harness h;
  test::TempDir dir;
  Object* o = h.world().CreateObject("Cam");
  o->Add<Camera>()->clear_color = Color(1, 0, 0, 1);
  std::string file = dir.File("Social.png");
  CaptureScreenshot(file);
  h.Step();
  Picture pic = ReadPng(file);
  ASSERT_EQ(pic.width, 1280);
  // Compares exactly and includes alpha, unlike ExpectNear, since nothing is lit or blended here.
  EXPECT_EQ(pic.At(640, 360), glm::ivec4(255, 0, 0, 255));
}

// Materials from files and inline, shared until a renderer asks for its own copy.
class MaterialTest : public ::testing::Test {
 protected:
  MaterialTest() {
    dir_.Write("Materials/red.mat", R"({"color": "#ff0000", "offset": [0.25, 0], "lit": false})");
    dir_.Write("Materials/broken.mat", R"({"colour": "#ff0000"})");
    // Materials are cached by name and each test has its own directory, so an entry left from an
    // earlier test would hide the file just written.
    ClearMaterialCache();
  }
  ~MaterialTest() override { ClearMaterialCache(); }
  // Has to be declared before h_, whose initialiser reads the directory's path; members are
  // constructed in the order of their declaration.
  test::TempDir dir_;
  test::Harness h_{{.assets_dir = dir_.path().string()}};
};

TEST_F(MaterialTest, RenderersShareUntilOneTakesItsOwnCopy) {
  // Body and Other name the same file, Body's slot 1 is an inline blue, and Eye has no material of
  // its own but borrows that slot through material_owner.
  Object* root = h_.Build(Json::parse(R"({"name": "Cat", "children": [
    {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Capsule",
      "materials": ["Materials/red", {"color": [0, 0, 1]}]}]},
    {"name": "Eye", "components": [{"type": "MeshRenderer", "mesh": "Sphere",
      "material_owner": "Body", "material_slot": 1}]},
    {"name": "Other", "components": [{"type": "MeshRenderer", "material": "Materials/red"}]}]})"));
  ASSERT_NE(root, nullptr);
  auto* body = root->Find("Body")->Get<MeshRenderer>();
  auto* eye = root->Find("Eye")->Get<MeshRenderer>();
  auto* other = root->Find("Other")->Get<MeshRenderer>();
  ASSERT_EQ(body->SharedMaterial(), other->SharedMaterial()) << "one cached material file";
  EXPECT_EQ(body->SharedMaterial()->texture_offset, vec2(0.25f, 0));
  EXPECT_FALSE(body->SharedMaterial()->lit);
  EXPECT_EQ(eye->DrawMaterial()->color, Color(0, 0, 1, 1)) << "the eye draws the body's slot 1";

  // Asking for a material to change swaps the shared one in this slot for a private copy, so the
  // new colour must not reach Other or the cache.
  Material& own = body->MaterialAt(0);
  own.color = Color(0, 1, 0, 1);
  EXPECT_EQ(&body->MaterialAt(0), &own) << "the copy is made once";
  EXPECT_EQ(other->SharedMaterial()->color, Color(1, 0, 0, 1))
      << "the other renderer keeps the original";
  EXPECT_EQ(LoadMaterial("Materials/red")->color, Color(1, 0, 0, 1));

  // The dressing pattern: take the own list, replace a slot, write it back.
  std::vector<MaterialPtr> list = body->Materials();
  list[1] = LoadMaterial("Materials/red");
  body->SetMaterials(list);
  // Eye looks the slot up when it draws, so it sees the replacement at once. This has to be
  // checked before MaterialAt(1) below, which gives the body a private copy in that slot.
  EXPECT_EQ(eye->DrawMaterial(), LoadMaterial("Materials/red").get());
  EXPECT_NE(&body->MaterialAt(1), LoadMaterial("Materials/red").get())
      << "a shared slot is copied on use";
  EXPECT_EQ(&body->MaterialAt(0), &own) << "slot 0 stays the renderer's own copy";
}

TEST_F(MaterialTest, BadMaterialsFailTheLoadWithTheirName) {
  struct Case {
    const char* field;
    const char* expected;
  } cases[] = {
      {R"("material": "Materials/missing")", "Materials/missing"},
      {R"("material": "Materials/broken")", "unknown material field"},
      {R"("material": {"color": "#12"})", "colour"},
      {R"("material": {"texture": "Textures/none.png"})", "Textures/none.png"},
      {R"("material": {"reflection": 1.5})", "between 0 and 1"},
      {R"("mesh": "Cone")", "Cone"},
  };
  for (const Case& c : cases) {
    std::string error;
    Json j = Json::parse(std::string(R"({"name": "X", "components": [{"type": "MeshRenderer", )") +
                         c.field + "}]}");
    EXPECT_EQ(BuildFromJson(h_.world(), j, "bad", nullptr, &error), nullptr) << c.field;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.field << ": " << error;
  }
}

TEST(ParticleTest, BurstsRatesLifetimeAndGravitySimulateHeadless) {
  test::Harness h;
  Object* o = h.Build(Json::parse(R"({"name": "Fx", "position": [0, 5, 0], "components": [
    {"type": "ParticleEmitter", "loop": false, "duration": 1, "rate": 30, "lifetime": 0.5,
     "start_speed": 0, "gravity": 1, "bursts": [{"time": 0, "count": 20}, {"time": 0.5, "count": 5}]}]})"));
  auto* fx = o->Get<ParticleEmitter>();
  h.Step();  // start step plays it; the first simulation emits the burst at 0
  EXPECT_TRUE(fx->IsPlaying());
  // At 30 a second a step of 1/60 s earns only half a particle, so the burst of 20 stands alone.
  EXPECT_EQ(fx->Particles().size(), 20u);
  h.Step(10);
  EXPECT_LT(fx->Particles().front().position.y, 5.0f) << "gravity pulls them down";
  h.StepSeconds(0.45);
  // The first burst has expired; the second burst and the rate remain.
  size_t live = fx->Particles().size();
  // About 0.63 s have passed. A rate of 30 with a lifetime of 0.5 s keeps about 15 alive, and the
  // bounds 13 and 16 allow for the step in which a particle appears or expires.
  EXPECT_GE(live, 5u + 13u);
  EXPECT_LE(live, 5u + 16u);
  h.StepSeconds(0.6);
  EXPECT_FALSE(fx->IsPlaying()) << "a cycle that does not loop ends";
  h.StepSeconds(0.6);
  // Emission stops at 1 s and the last particles live 0.5 s longer, so by about 1.8 s nothing is
  // left. IsPlaying turns false earlier, with the cycle.
  EXPECT_FALSE(fx->IsAlive());

  fx->Emit(3);
  EXPECT_EQ(fx->Particles().size(), 3u);
  fx->max_particles = 4;
  // Three particles are alive and the limit is 4, so only one of the ten fits.
  fx->Emit(10);
  EXPECT_EQ(fx->Particles().size(), 4u);
  fx->Clear();
  fx->loop = true;
  fx->Play();
  h.StepSeconds(2.05);
  EXPECT_TRUE(fx->IsPlaying()) << "a looping cycle goes on";
  // The limit of 4 still holds, so the looping emitter has to be filled right up to it.
  EXPECT_GE(fx->Particles().size(), 4u);
}

// Gives the particles as they are placed for drawing, in world space and with the object's scale
// applied, where Particles() gives the simulated ones.
std::vector<DrawnParticle> DrawnOf(const ParticleEmitter& fx) {
  std::vector<DrawnParticle> out;
  fx.Drawn(out);
  return out;
}

// One particle a second straight up the emitter's +y at 1 unit a second, under a parent
// that the test moves, turns and scales.
Json OneStraightParticle(const char* space) {
  // Speed 1, no spread and a single burst make the path exact: after 1 s the particle is 1 unit
  // along +y. The lifetime of 10 s outlasts the tests.
  return Json::parse(std::string(R"({"name": "Cat", "children": [{"name": "Fx", "components": [
    {"type": "ParticleEmitter", "simulation_space": ")") +
                     space + R"(", "rate": 0,
     "lifetime": 10, "start_speed": 1, "start_size": 0.4, "spread": 0,
     "bursts": [{"time": 0, "count": 1}]}]}]})");
}

TEST(ParticleSpaceTest, LocalSpaceMovesAndTurnsWithTheObjectWorldSpaceStaysBehind) {
  struct Case {
    const char* space;
    vec3 expected;  // where the particle is drawn after 1 s
  };
  // The parent is moved to (5, 0, 0) and turned 90 degrees about z after the emission: the
  // local particle's +y becomes -x.
  const Case cases[] = {{"Local", {4, 0, 0}}, {"World", {0, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    test::Harness h;
    Object* cat = h.Build(OneStraightParticle(c.space));
    auto* fx = cat->Find("Fx")->Get<ParticleEmitter>();
    // The particle has to be emitted before the parent moves, or both spaces would start from the
    // new place.
    h.Step();
    ASSERT_EQ(fx->Particles().size(), 1u);
    cat->transform().SetPosition({5, 0, 0});
    cat->transform().SetEulerAngles({0, 0, 90});
    h.StepSeconds(1 - 1.0 / 60);
    auto drawn = DrawnOf(*fx);
    ASSERT_EQ(drawn.size(), 1u);
    // Local: (0, 1, 0) turned 90 degrees about z is (-1, 0, 0), and the move by 5 gives (4, 0, 0).
    // World: it stays at (0, 1, 0). The tolerance of 0.02 covers one step of travel, 1/60 = 0.017.
    EXPECT_NEAR(glm::distance(drawn[0].position, c.expected), 0, 0.02f)
        << drawn[0].position.x << ", " << drawn[0].position.y << ", " << drawn[0].position.z;
  }
}

TEST(ParticleSpaceTest, EffectsFollowTheirObjectsWorldScale) {
  for (const char* space : {"Local", "World"}) {
    SCOPED_TRACE(space);
    test::Harness h;
    Object* cat = h.Build(OneStraightParticle(space));
    cat->transform().SetLocalScale(vec3(0.5f));  // a copy at half size
    auto* fx = cat->Find("Fx")->Get<ParticleEmitter>();
    h.StepSeconds(1);
    auto drawn = DrawnOf(*fx);
    ASSERT_EQ(drawn.size(), 1u);
    // The start size of 0.4 times the scale of 0.5, in both spaces.
    EXPECT_NEAR(drawn[0].size, 0.2f, 1e-5f);
    EXPECT_NEAR(drawn[0].position.y, 0.5f, 0.02f) << "half the speed: half the way";
    // Shrunk to nothing by a switch: what it has emitted shrinks with it.
    cat->transform().SetLocalScale(vec3(0.05f));
    h.Step();
    // 0.4 x 0.05 = 0.02: the size follows the scale of the moment, not the one at emission, even
    // in world space.
    EXPECT_NEAR(DrawnOf(*fx)[0].size, 0.02f, 1e-5f);
  }
}

TEST(PrimitiveMeshesTest, AreClosedLowPolyAndUnitSized) {
  for (MeshKind k :
       {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder, MeshKind::Plane}) {
    const MeshData& m = PrimitiveMesh(k);
    ASSERT_FALSE(m.indices.empty());
    EXPECT_LE(m.indices.size() / 3, 240u) << static_cast<int>(k);
    // Starts inside out, so the first vertex replaces both corners and the box then grows to hold
    // the rest.
    vec3 lo(1e9f), hi(-1e9f);
    for (vec3 p : m.positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    float height = k == MeshKind::Capsule || k == MeshKind::Cylinder ? 2.0f
                   : k == MeshKind::Plane                            ? 0.0f
                                                                     : 1.0f;
    EXPECT_NEAR(hi.x - lo.x, 1, 1e-4f);
    EXPECT_NEAR(hi.y - lo.y, height, 1e-4f);
    // Samples two normals, the first and the middle one, for unit length.
    for (size_t i : {size_t{0}, m.normals.size() / 2})
      EXPECT_NEAR(glm::length(m.normals[i]), 1, 1e-4f);
  }
}

}  // namespace
}  // namespace ps

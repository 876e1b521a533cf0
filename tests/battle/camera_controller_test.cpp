// The camera rig frames an object at once, pans to one in game time and orbits one; the
// touch reader gives the first touch's phase, pixel and world point.
#include "battle/camera_controller.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "battle/screen_touch_controller.h"
#include "platform/app/input.h"
#include "platform/render/camera.h"
#include "platform/scene/json.h"
#include "support/harness.h"

namespace ps {
namespace {

// Drives a camera rig and a touch reader through a headless harness and compares the results with
// poses worked out separately here. The fixture builds two targets and a camera, and Pose and Aim
// turn a centre, rotation, distance and height into the expected position and look-at point. The
// tests then step game time or feed pointer events and read the state back. Positions are compared
// by distance, with a tolerance of a thousandth of a unit.
void ExpectNear(const vec3& got, const vec3& want, const char* what) {
  EXPECT_NEAR(glm::distance(got, want), 0, 1e-3f)
      << what << ": (" << got.x << ", " << got.y << ", " << got.z << ") for (" << want.x << ", "
      << want.y << ", " << want.z << ")";
}

class CameraControllerTest : public ::testing::Test {
 protected:
  CameraControllerTest() {
    for (const char* name : {"CameraCalc", "CameraCalc2", "CameraLookAt"})
      h.Build(Json{{"name", name}});
    a = h.Build(Json{{"name", "A"}, {"position", {3, 0, 4}}});
    b = h.Build(Json{{"name", "B"}, {"position", {-6, 2, 1}}});
    // The field of view starts at 60 so that the first test can tell that the rig changed it to
    // 35.
    cam = h.Build(Json{{"name", "Cam"},
                       {"position", {0, 5, -5}},
                       {"components", Json::array({Json{{"type", "Camera"}, {"field_of_view", 60}},
                                                   Json{{"type", "CameraController"}}})}});
    rig = cam->Get<CameraController>();
    camera = cam->Get<Camera>();
  }

  // Where the rig puts the camera for centre c, and the point it looks at.
  static vec3 Pose(const vec3& c, const vec3& rotation, float distance) {
    // A negative distance puts the camera behind the centre: with no rotation and -10 it stands at
    // c + (0, 0, -10).
    return c + Euler(rotation) * vec3(0, 0, distance);
  }
  static vec3 Aim(const vec3& c, const vec3& rotation, float height) {
    // The height is measured along the rotated up axis, so a tilted rig also shifts the aim point
    // sideways in the world.
    return c + Euler(rotation) * vec3(0, height, 0);
  }
  void ExpectFraming(const vec3& c, const vec3& rotation, float distance, float height) {
    ExpectNear(cam->transform().Position(), Pose(c, rotation, distance), "camera position");
    const vec3 aim = Aim(c, rotation, height);
    ExpectNear(cam->transform().Forward(), glm::normalize(aim - cam->transform().Position()),
               "view direction");
  }

  test::Harness h;
  Object *a = nullptr, *b = nullptr, *cam = nullptr;
  CameraController* rig = nullptr;
  Camera* camera = nullptr;
};

TEST_F(CameraControllerTest, FramesAtOnceAndOrbitsUntilAnotherModeEndsIt) {
  EXPECT_EQ(camera->field_of_view, 35) << "set at creation";
  // The mode is static and shared by all rigs, so this also requires that no earlier test's mode
  // is still set.
  EXPECT_EQ(CameraController::CameraMode, CameraController::CameraModeType::Non);

  const vec3 turn(30, 45, 0);
  rig->SetRotationDistanceZoomMode(a, turn, -10, 50, 1.5f);
  EXPECT_EQ(CameraController::CameraMode, CameraController::CameraModeType::RotationSetMode);
  ExpectFraming(a->transform().Position(), turn, -10, 1.5f);
  EXPECT_EQ(camera->field_of_view, 50);
  EXPECT_EQ(rig->OrbitCentre.Get(), a);
  h.Step(30);
  ExpectFraming(a->transform().Position(), turn, -10, 1.5f);  // stays put

  // 90 degrees a second around the centre, following it as it moves.
  rig->SetRotationAutoMode(90);
  // Moving the target after the orbit starts shows that the centre is read again as time passes,
  // not copied once.
  a->transform().SetPosition(vec3(1, 0, 1));
  h.StepSeconds(1);
  EXPECT_NEAR(rig->CararaRotation.y, 45 + 90, 0.5f);
  ExpectFraming(vec3(1, 0, 1), rig->CararaRotation, -10, 1.5f);
  // The orbit keeps its radius, the absolute value of the distance -10.
  EXPECT_NEAR(glm::distance(cam->transform().Position(), vec3(1, 0, 1)), 10, 1e-3f);

  rig->SetZoomMode(20);
  const vec3 stopped = cam->transform().Position();
  h.Step(30);
  // Exact equality is intended: once the orbit has ended, nothing may move the camera at all.
  EXPECT_EQ(cam->transform().Position(), stopped) << "a zoom ends the orbit";
  EXPECT_EQ(camera->field_of_view, 20);
  EXPECT_EQ(CameraController::CameraMode, CameraController::CameraModeType::ZoomSetMode);
}

TEST_F(CameraControllerTest, PansInGameTimeWithTheViewFollowingTheLookAtPoint) {
  const vec3 from_turn(20, 0, 0), to_turn(40, -90, 0);
  rig->SetRotationDistanceZoomMode(a, from_turn, -8, 30, 0);
  const vec3 start = cam->transform().Position();
  int done = 0;
  // After the distance come the final field of view 60, the height 2 and the duration of 1 s.
  rig->SetPanMode(b, to_turn, -12, 60, 2, 1, "linear", [&] { ++done; });
  EXPECT_EQ(CameraController::CameraMode, CameraController::CameraModeType::PanMode);
  EXPECT_EQ(rig->OrbitCentre.Get(), b);
  Object* look = h.Find("CameraLookAt");
  // The starting height is 0, so the aim point is the position of A itself.
  ExpectNear(look->transform().Position(), a->transform().Position(), "look-at point at first");

  h.StepSeconds(0.5);
  EXPECT_NEAR(camera->field_of_view, 45, 0.6f) << "half way from 30 to 60";
  const vec3 end = Pose(b->transform().Position(), to_turn, -12);
  // The camera travels in a straight line between the two poses, not along an arc, so the midpoint
  // is a plain mix.
  ExpectNear(cam->transform().Position(), glm::mix(start, end, 0.5f), "half way there");
  ExpectNear(cam->transform().Forward(),
             glm::normalize(look->transform().Position() - cam->transform().Position()),
             "looking at the moving point");
  EXPECT_EQ(done, 0);

  // Brings the total to 1.1 s, safely past the 1 s duration whatever the rounding of steps.
  h.StepSeconds(0.6);
  EXPECT_EQ(done, 1) << "the completion runs once, at the end";
  EXPECT_EQ(camera->field_of_view, 60);
  ExpectNear(look->transform().Position(), Aim(b->transform().Position(), to_turn, 2),
             "look-at point at the end");
  ExpectFraming(b->transform().Position(), to_turn, -12, 2);
  // Further steps would expose a completion that fires again.
  h.Step(30);
  EXPECT_EQ(done, 1);
}

TEST_F(CameraControllerTest, TouchReaderGivesThePhasePixelAndWorldPointOfTheFirstTouch) {
  using Touch = ScreenTouchController::TouchInfo;
  PointerState& p = h.world().Input().pointer;
  // Each call reads the phase afresh, so it reflects the latest pointer event even before the next
  // step.
  auto phase = [&] { return ScreenTouchController::GetTouch(); };
  h.Step();
  EXPECT_EQ(phase(), Touch::None);
  EXPECT_EQ(ScreenTouchController::GetTouchPosition(), vec3(0));

  PressPointer(p, vec2(100, 200), 1);
  EXPECT_EQ(phase(), Touch::Began);
  EXPECT_EQ(ScreenTouchController::GetTouchPosition(), vec3(100, 200, 0));
  // A step with no new event turns Began into Stationary; a move within the same step then gives
  // Moved.
  h.Step();
  EXPECT_EQ(phase(), Touch::Stationary);
  MovePointer(p, vec2(640, 360));
  EXPECT_EQ(phase(), Touch::Moved);
  // At depth 0 a perspective camera's screen point is the camera itself.
  ExpectNear(ScreenTouchController::GetTouchWorldPosition(*camera), cam->transform().Position(),
             "world point at depth 0");
  ExpectNear(camera->ScreenToWorldPoint(vec3(640, 360, 7)),
             cam->transform().Position() + cam->transform().Forward() * 7.0f,
             "the screen centre 7 ahead");
  h.Step();
  ReleasePointer(p, vec2(650, 370), 0);
  EXPECT_EQ(phase(), Touch::Ended);
  EXPECT_EQ(ScreenTouchController::GetTouchPosition(), vec3(650, 370, 0));
  // Ended lasts until the next step, so code that polls once per step sees the release.
  h.Step();
  EXPECT_EQ(phase(), Touch::None);
  EXPECT_EQ(ScreenTouchController::GetTouchPosition(), vec3(0)) << "no touch any more";
  EXPECT_EQ(ScreenTouchController::TouchPosition, vec3(650, 370, 0)) << "keeps the last one";
}

}  // namespace
}  // namespace ps

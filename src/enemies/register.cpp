/*
 * Ties each enemy component class to the text name under which templates and hit volumes look it
 * up. It has to run before anything that relies on those names.
 */
#include "enemies/register.h"

#include "enemies/mouse_ball.h"
#include "enemies/mouse_balloon_zaco.h"
#include "enemies/mouse_bird.h"
#include "enemies/mouse_box.h"
#include "enemies/mouse_daruma.h"
#include "enemies/mouse_fat.h"
#include "enemies/mouse_hoping_zaco.h"
#include "enemies/mouse_punching.h"
#include "enemies/mouse_robot.h"
#include "enemies/mouse_slim.h"
#include "enemies/mouse_train.h"
#include "enemies/mouse_zaco.h"
#include "enemies/stone.h"
#include "platform/scene/reflect.h"

namespace ps {

// A name must match its class letter for letter. A new kind needs its header above and a line
// here.
void RegisterEnemies(Registry& r) {
  // Each under its class name: the cat's hit volumes find the component by that name.
  r.AddComponent<MouseZaco>("MouseZaco");
  r.AddComponent<MousePunching>("MousePunching");
  r.AddComponent<MouseBall>("MouseBall");
  r.AddComponent<MouseBallZaco>("MouseBallZaco");
  r.AddComponent<MouseBalloonZaco>("MouseBalloonZaco");
  r.AddComponent<MouseHopingZaco>("MouseHopingZaco");
  r.AddComponent<MouseSlim>("MouseSlim");
  // Hit boxes are components of their own, on child objects of the boss, so they need their own
  // entries beside it.
  r.AddComponent<MouseSlimAttack>("MouseSlimAttack");
  r.AddComponent<MouseRobot>("MouseRobot");
  r.AddComponent<MouseRobotAttack>("MouseRobotAttack");
  r.AddComponent<MouseFat>("MouseFat");
  r.AddComponent<MouseFatAttack>("MouseFatAttack");
  r.AddComponent<Stone>("Stone");
  r.AddComponent<MouseBox>("MouseBox");
  r.AddComponent<MouseBoxMouse>("MouseBoxMouse");
  // Cars and ring are registered separately: the ring makes its cars from a template and then asks
  // each for its MouseTrain component.
  r.AddComponent<MouseTrain>("MouseTrain");
  r.AddComponent<MouseTrainBase>("MouseTrainBase");
  r.AddComponent<MouseDaruma>("MouseDaruma");
  r.AddComponent<MouseBird>("MouseBird");
  r.AddComponent<MouseMissile>("MouseMissile");
  r.AddComponent<MouseMissileAttack>("MouseMissileAttack");
}

}  // namespace ps

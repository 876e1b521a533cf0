// The cat in the game scene: it finds what it needs there and plays.
#include <gtest/gtest.h>

#include "battle/cat.h"
#include "battle/joybutton.h"
#include "battle_fixture.h"
#include "platform/anim/animation.h"
#include "platform/ui/ui.h"

namespace ps {
namespace {

TEST(CatInTheGameSceneTest, FindsItsObjectsWalksAndThrowsPaws) {
  test::GameScene g;
  g.Load(0);
  test::Harness& h = *g.h;
  Cat* cat = h.Get<Cat>("Cat");
  ASSERT_NE(cat, nullptr);
  EXPECT_TRUE(cat->Joybutton);
  EXPECT_TRUE(cat->Joybutton->Cat);
  EXPECT_TRUE(cat->Joybutton->GaugeSlider);
  EXPECT_TRUE(cat->Joybutton->GaugeFill);
  // Pointers to the members are listed, so the checks read the cat's own references. The assertion
  // comes before the dereference.
  for (auto* v : {&cat->CatAttackForword, &cat->CatAttackTop, &cat->CatAttackSpecial, &cat->CatAttackCyclone}) {
    ASSERT_TRUE(*v);
    EXPECT_FALSE((*v)->ActiveSelf()) << (*v)->Name();
  }
  EXPECT_TRUE(cat->CameraObject);
  EXPECT_TRUE(cat->TargetMarker);
  EXPECT_FALSE(cat->TargetMarker->ActiveSelf());
  EXPECT_TRUE(cat->ComboSlider);
  EXPECT_TRUE(cat->ComboFill);
  EXPECT_TRUE(cat->SoundController);
  ASSERT_TRUE(cat->Anim);
  EXPECT_TRUE(cat->Anim->IsPlaying(Cat::Clip(Cat::AnimationWait00)));

  h.StepSeconds(1);
  // Taken after a second of standing, so the distance below is the walk alone.
  vec3 start = cat->transform().Position();
  h.SetStick(0, 1);
  h.StepSeconds(0.5);
  h.SetStick(0, 0);
  // Half a second at 6 units a second is 3. The tolerance of 0.1 is one frame's walk.
  EXPECT_NEAR(cat->transform().Position().z - start.z, 3, 0.1f);
  h.Tap("CanvasGame/Joybutton");
  // A single step after the tap has to start the clip and open the forward volume.
  h.Step();
  EXPECT_TRUE(cat->AttackNow);
  EXPECT_TRUE(cat->Anim->IsPlaying(Cat::Clip(Cat::AnimationAttackL)));
  EXPECT_TRUE(cat->CatAttackForword->ActiveSelf());
  vec3 cam = cat->CameraObject->transform().Position();
  EXPECT_NEAR(cam.y, 11.5f, 1e-4f);
  // The camera keeps 11 units behind the cat in z, wherever the walk took it.
  EXPECT_NEAR(cam.z, cat->transform().Position().z - 11, 1e-4f);
}

}  // namespace
}  // namespace ps

// What the game scene's control screens look like, drawn offscreen: paused, the continue
// question after a knock-out, the game-over panel and the stage-clear panel.
#include <gtest/gtest.h>

#include <string>

#include "battle/cat.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "support/offscreen.h"
#include "support/picture.h"
#include "support/scripted_services.h"

namespace ps {
namespace {

using test::Picture;

// The body colours of the square button faces.
constexpr glm::ivec3 kGreenFace{0x5c, 0xc9, 0x4a}, kRedFace{0xf0, 0x5a, 0x4a},
    kBlueFace{0x3f, 0xa7, 0xf0};

class GameControlPictureTest : public test::OffscreenTest {
 protected:
  GameControlPictureTest() : OffscreenTest(1280, 720) {}
  // Stage 0, past the opening; `video` says whether the first network has a video.
  void Load(bool video) {
    test::ScriptedAdMob::Install().load_succeeds = video;
    test::ScriptedAppLovin::Install().preload_succeeds = false;
    test::ScriptedVidmo::Install().ready = false;
    Params::StageNo = 0;
    world_->LoadSceneNow("Game");
    Step(60);
  }
  void KnockOut() {
    world_->FindByName("Cat")->Get<Cat>()->DamageFlg = 1;
    Step(150);
  }
  UiGame& Game() { return *world_->FindByName("UiGame")->Get<UiGame>(); }
};

TEST_F(GameControlPictureTest, PausedShowsThePlayButton) {
  Load(true);
  Game().OnClickPause();
  Step(2);
  const Picture pic = Shot("game_paused.png");
  ASSERT_EQ(pic.width, 1280);
  // The play button (green) stands where the pause button (blue) was; its face shows left of
  // its icon.
  EXPECT_TRUE(test::ColourNear(pic, 1170, 178, kGreenFace, 30));
}

TEST_F(GameControlPictureTest, ContinueQuestionCountsDownOverTheKnockedOutCat) {
  Load(true);
  KnockOut();
  Step(60);
  const Picture pic = Shot("game_continue.png");
  ASSERT_EQ(pic.width, 1280);
  EXPECT_TRUE(test::ColourNear(pic, 400, 200, {0xff, 0xe9, 0xc7}, 40)) << "the panel";
  EXPECT_TRUE(test::ColourNear(pic, 440, 520, {0x5c, 0xc9, 0x4a}, 40)) << "Yes";
  EXPECT_TRUE(test::ColourNear(pic, 840, 520, {0xf0, 0x5a, 0x4a}, 40)) << "cancel";
}

TEST_F(GameControlPictureTest, GameOverPanelWithTheCancelButton) {
  Load(false);
  KnockOut();
  Step(10);
  const Picture pic = Shot("game_over.png");
  ASSERT_EQ(pic.width, 1280);
  EXPECT_TRUE(test::ColourNear(pic, 1064, 178, kRedFace, 30)) << "the cancel button";
  EXPECT_TRUE(test::ColourNear(pic, 640, 390, {0x4e, 0x5b, 0x8a}, 30)) << "the panel";
}

TEST_F(GameControlPictureTest, StageClearPanelWithTheCancelButtonOnly) {
  Load(false);
  Game().OnStageClear();
  Step(30);
  const Picture pic = Shot("game_stage_clear.png");
  ASSERT_EQ(pic.width, 1280);
  EXPECT_TRUE(test::ColourNear(pic, 1064, 178, kRedFace, 30)) << "the cancel button";
  EXPECT_FALSE(test::ColourNear(pic, 1170, 178, kBlueFace, 30)) << "no pause button";
  EXPECT_TRUE(test::ColourNear(pic, 640, 390, {0xff, 0x9a, 0x3c}, 30)) << "the panel";
}

}  // namespace
}  // namespace ps

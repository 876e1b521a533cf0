#pragma once
// The shop's main screen, on the object "UiShop" under "Canvas" (the scene's own, or a copy
// of "Prefabs/Ui/UiShop" that a page makes when it closes): the preview cat in the player's
// equipment, the three level sliders, the page buttons with their "new" marks and the way
// back to the title. A page button puts the page's copy in the screen's place; every start
// of the screen reads the game state again.
#include <vector>

#include "battle/cat_dressing.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"

namespace ps {

class Animation;
class MeshRenderer;
class SoundController;
class TransitionScaleMask;

// The preview cat's materials come with the wardrobe; its clips are the battle cat's.
class UiShop : public Component, public CatWardrobe {
 public:
  Handle<MeshRenderer> CatRenderer;
  std::vector<MaterialPtr> CatMaterials = std::vector<MaterialPtr>(3);
  Handle<ps::Animation> Animation;
  Handle<Object> Canvas;
  Handle<Object> LastCopy;
  Handle<ps::TransitionScaleMask> TransitionScaleMask;
  Handle<ps::SoundController> SoundController;

  void OnStart() override;
  // The back key leaves the shop.
  void OnFrame() override;

  void OnClickGlove();
  void OnClickBoots();
  void OnClickNecklace();
  void OnClickCat();
  void OnClickAttackPowerCount();
  void OnClickCancel();

  void MaskOutCallback();
  void MaskInCallback();

  static void Describe(TypeBuilder<UiShop>& t);

 private:
  void OpenPage(const char* page);
  // Whether an item dialog lies under "Canvas2" (the buttons wait for it).
  bool DialogOpen() const;

  Handle<Object> canvas2_;
  bool left_ = false;  // a page has taken the screen's place
};

}  // namespace ps

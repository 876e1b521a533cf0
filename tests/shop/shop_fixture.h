#pragma once
// The shop scene played headless, in English, from a fresh save unless a test saves a
// progress first: entering it, opening its pages and dialogs, and reading the item buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/params.h"
#include "core/transition_scale_mask.h"
#include "platform/audio/audio.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"
#include "shop/shop_kinds.h"
#include "support/harness.h"
#include "support/ui_input.h"

namespace ps::test {

class ShopFixture : public ::testing::Test {
 protected:
  ShopFixture() {
    Prefs::DeleteAll();
    Prefs::Flush();
    Settings::Set("network", "on");
    Settings::Set("language", "en");
  }
  ~ShopFixture() override { Settings::Reset(); }

  // The scene from the title's side: loaded, with its opening transition over.
  void Enter() {
    h.LoadScene("Shop");
    h.Step();
    ASSERT_TRUE(h.StepUntil([&] { return !Opening(); }, 600));
  }
  bool Opening() {
    auto* mask = h.Get<TransitionScaleMask>("CanvasShop/UiTransition");
    return mask && mask->MaskStatus == TransitionScaleMask::MaskStatusType::Out;
  }
  // The shop screen now standing (the scene's own or a page's copy), or nullptr.
  Object* Screen() {
    if (Object* o = h.world().FindByPath("Canvas/UiShop")) return o;
    return h.world().FindByPath("Canvas/UiShop(Clone)");
  }
  // Opens a page from the screen ("Glove", "AttackPowerCount", ...).
  Object* OpenPage(const std::string& kind) {
    Object* screen = Screen();
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    Tap(*screen, "Page/Button" + kind);
    h.Step();
    return Page(kind);
  }
  Object* Page(const std::string& kind) { return h.world().FindByPath("Canvas/UiShop" + kind + "(Clone)"); }
  Object* Button(Object* page, int item) { return page ? page->Find(shop::ItemButtonPath(item)) : nullptr; }
  // The dialog on top of "Canvas2", if any.
  Object* TopDialog() { return h.Find("Canvas2")->LastChild(); }
  std::string TopName() {
    Object* top = TopDialog();
    return top ? top->Name() : "";
  }
  // Past a pop-in, so that taps land where the buttons rest.
  void Settle() { h.StepSeconds(0.5); }
  bool Tap(Object& root, const std::string& path) {
    Object* o = root.Find(path);
    EXPECT_NE(o, nullptr) << root.Name() << "/" << path;
    return o && TapObject(h.world(), *o);
  }
  // A tap on the item's button of an open page, then the detail dialog past its pop-in.
  void OpenItem(Object* page, int item) {
    ASSERT_NE(Button(page, item), nullptr);
    TapObject(h.world(), *Button(page, item));
    h.Step();
    Settle();
  }
  // A tap on a button of the top dialog, then one frame.
  void TapTop(const std::string& path) {
    Object* top = TopDialog();
    ASSERT_NE(top, nullptr) << "no dialog to tap " << path;
    Tap(*top, path);
    h.Step();
  }
  void Back() {
    h.PressBack();
    h.Step();
  }

  bool Has(Object* button, const std::string& child) {
    if (!button) return false;
    for (Object* c : button->Children())
      if (c->Name() == child && !c->IsDestroyed()) return true;
    return false;
  }
  Color BackColour(Object* button) {
    Object* back = button ? button->Find("Back") : nullptr;
    Image* image = back ? back->Get<Image>() : nullptr;
    return image ? image->color : Color(-1);
  }
  bool Enabled(Object* button) {
    ps::Button* b = button ? button->Get<ps::Button>() : nullptr;
    return b && b->Enabled();
  }
  std::string TextOf(Object* root, const std::string& path) {
    Object* o = root ? root->Find(path) : nullptr;
    ps::Text* t = o ? o->Get<ps::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  bool Active(Object* root, const std::string& path) {
    Object* o = root ? root->Find(path) : nullptr;
    return o && o->ActiveSelf();
  }

  int Effects(const std::string& clip) { return h.OneShots(clip); }

  Harness h;
};

inline bool SameColour(const Color& a, const Color& b) {
  for (int k = 0; k < 4; ++k)
    if (std::abs(a[k] - b[k]) > 0.002f) return false;
  return true;
}

}  // namespace ps::test

#include "shop/ui_shop.h"

#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "core/transition_scale_mask.h"
#include "platform/base/log.h"
#include "platform/scene/assets.h"
#include "platform/scene/world.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui.h"
#include "shop/shop_kinds.h"

namespace ps {
namespace {

// The end of the closing transition. It needs nothing of the screen, so the shop is left
// even when a page has replaced the screen while the transition ran.
void LeaveShop() {
  // Cleared before the scene changes, so that the next visit from the title counts as an arrival
  // and opens with the transition.
  Params::isUiShop = false;
  world().LoadScene("Title");
}

// A missing object or text component is logged and gives nullptr; OnStart then skips that label
// and carries on with the rest.
Text* TextAt(Object& root, const char* path) {
  Object* o = root.Find(path);
  Text* t = o ? o->Get<Text>() : nullptr;
  if (!t) LogError("UiShop: no text at '" + std::string(path) + "'");
  return t;
}

void SetSlider(Object& root, const char* path, int value) {
  Object* o = root.Find(path);
  Slider* s = o ? o->Get<Slider>() : nullptr;
  // Sets the value without raising the slider's change event, as this is display and not input.
  if (s) s->SetValueWithoutNotify(static_cast<float>(value));
  else LogError("UiShop: no slider at '" + std::string(path) + "'");
}

// Sets the state both ways, so the mark does not depend on how the template was saved.
void ShowMark(Object& root, const char* path, bool on) {
  if (Object* o = root.Find(path)) o->SetActive(on);
  else LogError("UiShop: no mark at '" + std::string(path) + "'");
}

}  // namespace

void UiShop::OnStart() {
  // 1. What the screen holds.
  Canvas = ps::Find("Canvas");
  canvas2_ = ps::Find("Canvas2");
  TransitionScaleMask = FindOnObject<ps::TransitionScaleMask>("CanvasShop/UiTransition", "UiShop");
  SoundController = FindOnObject<ps::SoundController>("SoundController", "UiShop");
  if (!Canvas) LogError("UiShop: the scene has no Canvas");

  // 2. A screen re-made by a page leaves the shop music running.
  if (ps::SoundController* s = SoundController.Get()) s->BgmShopPlay();

  // 3, 4. The labels, in the Chinese font where the language needs it.
  struct Label {
    const char* path;
    const Localize::Table& text;
  };
  const Label labels[] = {
      {"Icon/Text", Localize::ShopText},
      {"Page/ButtonGlove/Text", Localize::GloveText},
      {"Page/ButtonBoots/Text", Localize::BootsText},
      {"Page/ButtonNecklace/Text", Localize::NecklaceText},
      {"Page/ButtonCat/Text", Localize::CatText},
      {"Page/ButtonAttackPowerCount/Text", Localize::AttackPowerCountText},
      {"Slider1/Text", Localize::AttackPowerText},
      {"Slider2/Text", Localize::SpecialAttackPowerText},
      {"Slider3/Text", Localize::SpecialAttackPowerTimeText},
  };
  for (const Label& label : labels)
    if (Text* t = TextAt(object(), label.path)) {
      Localize::UseChineseFont({t});
      t->text = label.text[Localize::L()];
    }

  // 5. Nothing worn shows 0, the sixteenth item 16.
  SetSlider(object(), "Slider1", Params::GloveNo + 1);
  SetSlider(object(), "Slider2", Params::BootsNo + 1);
  SetSlider(object(), "Slider3", Params::NecklaceNo + 1);

  // 6, 7.
  Analytics::Get().LogSelectContent("Shop", Params::DeviceName, 0);
  Params::DisableNewIconShop();

  // 8.
  ShowMark(object(), "Page/ButtonGlove/New", Params::NewIconShopGlove);
  ShowMark(object(), "Page/ButtonBoots/New", Params::NewIconShopBoots);
  ShowMark(object(), "Page/ButtonNecklace/New", Params::NewIconShopNecklace);
  ShowMark(object(), "Page/ButtonCat/New", Params::NewIconShopCat);

  // 9, 10. Each copy of the screen dresses its own cat, which then idles.
  DressedCat cat = DressCat(&object(), "Cat/Cat/cat/", *this);
  CatRenderer = cat.body;
  CatMaterials = cat.materials;
  Animation = cat.animation;

  // 11. Only the arrival from the title opens with the transition.
  if (!Params::isUiShop)
    if (ps::TransitionScaleMask* mask = TransitionScaleMask.Get())
      mask->MaskOutStart([self = Handle<UiShop>(this)] {
        if (UiShop* s = self.Get()) s->MaskOutCallback();
      });
}

// The back key cancels only while the screen is the first or last child of its parent. With
// siblings on both sides, or without a parent, the key is ignored here.
void UiShop::OnFrame() {
  if (!world().Input().back_down || left_) return;
  Object* parent = object().Parent();
  if (!parent) return;
  if (parent->LastChild() == &object() || parent->FirstChild() == &object()) OnClickCancel();
}

// Any child of "Canvas2" counts as an open dialog; without that canvas the answer is no.
bool UiShop::DialogOpen() const {
  Object* dialogs = canvas2_.Get();
  return dialogs && dialogs->ChildCount() > 0;
}

void UiShop::OpenPage(const char* page) {
  if (left_ || DialogOpen()) return;
  // Set before the rest, so a second tap in the same frame cannot open a second page.
  left_ = true;
  Object* copy = Instantiate(ShopKind::Template(page), Canvas.Get());
  if (copy) LastCopy = copy;
  // The page may make this screen anew; that copy sees the flag in OnStart and appears without the
  // opening transition.
  Params::isUiShop = true;
  // SoundController, a member, is still read after this, so the code relies on Destroy not freeing
  // the object at once.
  world().Destroy(&object());
  if (ps::SoundController* s = SoundController.Get()) s->SeClickPlay();
}

// These names must equal ShopKind::Page() of their kinds, because shop::OpenPage later looks for
// the copy under that name plus "(Clone)".
void UiShop::OnClickGlove() { OpenPage("UiShopGlove"); }
void UiShop::OnClickBoots() { OpenPage("UiShopBoots"); }
void UiShop::OnClickNecklace() { OpenPage("UiShopNecklace"); }
void UiShop::OnClickCat() { OpenPage("UiShopCat"); }
void UiShop::OnClickAttackPowerCount() { OpenPage("UiShopAttackPowerCount"); }

void UiShop::OnClickCancel() {
  // A page chosen earlier in the frame wins over a cancel that follows it.
  if (left_) return;
  ps::TransitionScaleMask* mask = TransitionScaleMask.Get();
  // While the screen is still opening a cancel would only fade the music away.
  if (mask && mask->MaskStatus == TransitionScaleMask::MaskStatusType::Out) return;
  // LeaveShop is a free function that captures nothing, so it can run after this screen is gone.
  if (mask) mask->MaskInStart(&LeaveShop);
  if (ps::SoundController* s = SoundController.Get()) {
    s->SeClickPlay();
    s->SeClosePlay();
  }
}

// Reached at the end of the opening transition started in OnStart; no step waits for it.
void UiShop::MaskOutCallback() {}

void UiShop::MaskInCallback() { LeaveShop(); }

// The strings are the names the methods are registered under, so renaming a method here does not
// rename what refers to it by string.
void UiShop::Describe(TypeBuilder<UiShop>& t) {
  CatWardrobe::Describe(t);
  t.Method("OnClickGlove", &UiShop::OnClickGlove)
      .Method("OnClickBoots", &UiShop::OnClickBoots)
      .Method("OnClickNecklace", &UiShop::OnClickNecklace)
      .Method("OnClickCat", &UiShop::OnClickCat)
      .Method("OnClickAttackPowerCount", &UiShop::OnClickAttackPowerCount)
      .Method("OnClickCancel", &UiShop::OnClickCancel)
      .Method("MaskOutCallback", &UiShop::MaskOutCallback)
      .Method("MaskInCallback", &UiShop::MaskInCallback);
}

}  // namespace ps

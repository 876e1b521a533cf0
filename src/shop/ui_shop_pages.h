#pragma once
// The shop's pages, each in the shop screen's place under "Canvas": one for each kind of
// item (16 items on two swiped pages of eight buttons) and one for the packs of super paw
// strikes. An item's button opens its detail dialog under "Canvas2"; the cancel button and
// the back key put a new shop screen back. While a dialog lies under "Canvas2" the page's
// buttons and its back key wait.
#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"

namespace ps {

class PagingScrollViewController;
class SoundController;
struct ShopKind;

class ShopPage : public Component {
 public:
  Handle<Object> Canvas;
  Handle<Object> Canvas2;
  Handle<Object> LastCopy;
  Handle<Object> Button;  // the button the start is filling
  Handle<ps::SoundController> SoundController;

  void OnStart() override;
  void OnFrame() override;
  void OnClickCancel();

 protected:
  // Whether an item dialog is open (or still closing) under "Canvas2".
  bool DialogOpen() const;
  // A copy of "Prefabs/Ui/<name>" under parent, remembered as the last copy.
  Object* Open(std::string_view name, Object* parent);
  // Opens the chosen item's (or pack's) detail dialog, when no dialog is open.
  void OpenDetail(const ShopKind& kind);

 private:
  bool left_ = false;
};

class ShopItemPage : public ShopPage {
 public:
  Handle<ps::PagingScrollViewController> PagingScrollViewController;

  void OnStart() override;
  // Position 0 to 7 on the page the scroller rests on.
  void OnClickItem(int ButtonNo);

  // Registered once for each kind of item ("UiShopGlove", ...).
  explicit ShopItemPage(const ShopKind& kind) : kind_(kind) {}
  static void Describe(TypeBuilder<ShopItemPage>& t);

 private:
  void PageChangeCallback(int PageOld, int PageNew);
  void FillButton(int item);

  const ShopKind& kind_;
};

// Four packs at prices that grow with the level; bought again and again.
class UiShopAttackPowerCount : public ShopPage {
 public:
  void OnStart() override;
  // The pack 0 to 3.
  void OnClickItem(int ButtonNo);
  static void Describe(TypeBuilder<UiShopAttackPowerCount>& t);
};

}  // namespace ps

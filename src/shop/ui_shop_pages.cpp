#include "shop/ui_shop_pages.h"

#include <string>

#include "core/localize.h"
#include "core/paging_scroll_view_controller.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/base/format.h"
#include "platform/base/log.h"
#include "platform/scene/assets.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"
#include "shop/shop_kinds.h"

namespace ps {
namespace {

// Sets a text under root, in the Chinese font where the language needs it.
void Label(Object& root, std::string_view path, const std::string& value, bool chinese_font) {
  // A missing text is logged and skipped, so the rest of the page is still filled.
  Object* o = root.Find(path);
  Text* t = o ? o->Get<Text>() : nullptr;
  if (!t) {
    LogError("shop page '" + root.Path() + "' has no text at '" + std::string(path) + "'");
    return;
  }
  if (chinese_font) Localize::UseChineseFont({t});
  t->text = value;
}

}  // namespace

// ---- What every page does ----

void ShopPage::OnStart() {
  Canvas = ps::Find("Canvas");
  Canvas2 = ps::Find("Canvas2");
  SoundController = FindOnObject<ps::SoundController>("SoundController", object().Name());
  if (!Canvas || !Canvas2) LogError(object().Name() + ": the scene lacks Canvas or Canvas2");
  Label(object(), "Icon/Text", Localize::ShopText[Localize::L()], true);
}

void ShopPage::OnFrame() {
  if (!world().Input().back_down) return;
  // The press counts only while this page is its parent's last child, so anything placed after it
  // takes precedence.
  Object* parent = object().Parent();
  if (!parent || parent->LastChild() != &object() || DialogOpen()) return;
  OnClickCancel();
}

bool ShopPage::DialogOpen() const {
  // A lost Canvas2 counts as no dialog, so it does not block the buttons.
  Object* dialogs = Canvas2.Get();
  return dialogs && dialogs->ChildCount() > 0;
}

Object* ShopPage::Open(std::string_view name, Object* parent) {
  Object* copy = Instantiate(ShopKind::Template(name), parent);
  if (copy) LastCopy = copy;
  return copy;
}

void ShopPage::OnClickCancel() {
  if (left_ || DialogOpen()) return;
  // Set before the new screen is made and never cleared, so a repeated cancel cannot make a second
  // one.
  left_ = true;
  Open("UiShop", Canvas.Get());
  world().Destroy(&object());
  if (ps::SoundController* s = SoundController.Get()) s->SeClickPlay();
}

void ShopPage::OpenDetail(const ShopKind& kind) {
  // Does not test DialogOpen itself: both OnClickItem methods do that and store the choice first.
  Open(kind.Dialog(), Canvas2.Get());
  if (ps::SoundController* s = SoundController.Get()) s->SeClickPlay();
}

// ---- The item pages ----

void ShopItemPage::Describe(TypeBuilder<ShopItemPage>& t) {
  t.Method("OnClickItem", &ShopItemPage::OnClickItem)
      .Method("OnClickCancel", &ShopPage::OnClickCancel);
}

void ShopItemPage::OnStart() {
  ShopPage::OnStart();
  if (Object* view = object().Find("Scroll View"))
    PagingScrollViewController = view->Get<ps::PagingScrollViewController>();
  if (ps::PagingScrollViewController* pager = PagingScrollViewController.Get()) {
    pager->SetPageMax(1);
    pager->ShowPage();
    // The handle goes null with the page, so a late call from the pager does nothing.
    pager->SetPageChangeCallback([self = Handle<ShopItemPage>(this)](int old_page, int new_page) {
      if (ShopItemPage* p = self.Get()) p->PageChangeCallback(old_page, new_page);
    });
  } else {
    LogError(object().Name() + ": no pager on 'Scroll View'");
  }
  // Opening the page clears the screen's "new" mark on its button for good.
  kind_.clear_page_mark();
  // All items are filled now, those on the page out of view too, so a swipe has nothing left to
  // load.
  for (int item = 0; item < Params::kItemCount; ++item) FillButton(item);
}

void ShopItemPage::FillButton(int item) {
  Object* button = shop::ItemButton(&object(), item);
  Button = button;
  if (!button) return;
  if (Object* holder = button->Find("Item")) {
    if (Object* model = Instantiate(Format(kind_.model, item), holder)) LastCopy = model;
  } else {
    LogError(button->Path() + ": no Item");
  }
  // Names are indexed by language, then item; prices by item alone.
  Label(*button, "TextName", (*kind_.names)[Localize::L()][static_cast<size_t>(item)], true);

  const std::string price = Format("{0}", (*kind_.prices)[static_cast<size_t>(item)]);
  switch (kind_.status(item)) {
    case ItemStatus::Disable:
      shop::SetBack(button, shop::kLockedColour);
      Label(*button, "TextPrice", price, false);
      LastCopy = shop::AddMark(button, shop::kCoinMark);
      shop::SetButtonEnabled(button, false);
      break;
    case ItemStatus::New:
      Label(*button, "TextPrice", price, false);
      shop::AddMark(button, shop::kNewMark);
      LastCopy = shop::AddMark(button, shop::kCoinMark);
      break;
    case ItemStatus::View:
      Label(*button, "TextPrice", price, false);
      LastCopy = shop::AddMark(button, shop::kCoinMark);
      break;
    // Buy means the item is already owned: the price goes, and with *kind_.worn at 5, item 5 gets
    // the equipped colour while an owned item 6 gets the sold-out mark.
    case ItemStatus::Buy:
      shop::RemoveChild(button, "TextPrice");
      if (item == *kind_.worn) shop::SetBack(button, shop::kEquippedColour);
      else LastCopy = shop::AddMark(button, shop::kSoldoutMark);
      break;
  }
}

void ShopItemPage::OnClickItem(int ButtonNo) {
  if (DialogOpen()) return;
  // Without a pager the page counts as 0. Button 3 on page 1 gives 3 + 8 * 1 = item 11.
  const int page = PagingScrollViewController ? PagingScrollViewController->GetPage() : 0;
  *kind_.chosen = ButtonNo + shop::kItemsPerPage * page;
  OpenDetail(kind_);
}

void ShopItemPage::PageChangeCallback(int, int) {}

// ---- The pack page ----

void UiShopAttackPowerCount::Describe(TypeBuilder<UiShopAttackPowerCount>& t) {
  t.Method("OnClickItem", &UiShopAttackPowerCount::OnClickItem)
      .Method("OnClickCancel", &ShopPage::OnClickCancel);
}

void UiShopAttackPowerCount::OnStart() {
  ShopPage::OnStart();
  const int packs = static_cast<int>(Params::AttackPowerCountTable.size());
  for (int pack = 0; pack < packs; ++pack) {
    // Packs count from 0 but the buttons from 1: pack 0 is Page/Button1.
    Object* button = object().Find(Format("Page/Button{0}", pack + 1));
    Button = button;
    if (!button) {
      LogError(object().Name() + ": no button for pack " + std::to_string(pack));
      continue;
    }
    Label(*button, "TextName", Localize::AttackPowerCountText2[Localize::L()], true);
    Label(*button, "TextPrice", Format("{0}", shop::PackPrice(pack)), false);
    LastCopy = shop::AddMark(button, shop::kCoinMark);
  }
}

void UiShopAttackPowerCount::OnClickItem(int ButtonNo) {
  if (DialogOpen()) return;
  Params::ShopAttackPowerCountNo = ButtonNo;
  OpenDetail(shop::Pack);
}

}  // namespace ps

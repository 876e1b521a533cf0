/*
 * Binds each kind the shop sells to its tables and functions in Params and Localize, and supplies
 * the helpers that work on whatever kind they are handed. A ShopKind holds pointers and no values,
 * so a price, name or choice is read at the moment of the call. The button helpers form a chain:
 * OpenPage finds the page, ItemButton a button on it, and the mark and colour functions change
 * that button. A missing page or button travels down the chain as nullptr and is skipped at each
 * step. MoveEquipped runs the whole chain twice, for the item taken off and for the one put on.
 */
#include "shop/shop_kinds.h"

#include "platform/base/format.h"
#include "platform/base/log.h"
#include "platform/scene/assets.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace ps {
namespace shop {
namespace {

// Row is a template parameter, so each kind gets its own plain function that fits the pointer
// ShopKind::status. The cast turns the stored value, whichever status table it comes from, into
// the one type the shop reads.
template <auto& Row>
ItemStatus StatusOf(int item) {
  // An index outside the table reads as Disable instead of touching memory beyond it.
  if (item < 0 || item >= Params::kItemCount) return ItemStatus::Disable;
  return static_cast<ItemStatus>(Row[static_cast<size_t>(item)]);
}

}  // namespace

// Designated initialisers must keep the order in which ShopKind declares its fields. What is left
// out keeps its default, here is_pack = false.
const ShopKind Glove{
    .name = "Glove",
    .chosen = &Params::ShopGloveNo,
    .model = "Prefabs/Glove/cat_glove{0:D2}",
    .names = &Localize::GloveName,
    .prices = &Params::GlovePrice,
    .status = &StatusOf<Params::ShopGloveStatus>,
    .set_view = &Params::SetGloveView,
    .buy = &Params::CalkGloveBuy,
    .worn = &Params::GloveNo,
    .set_worn = &Params::SetGloveNo,
    .clear_page_mark = &Params::DisableNewIconShopGlove,
    .opens_next = true,
    .buy_title = &Localize::DialogUiShopGloveBuyTitleText,
    .slider_label = &Localize::AttackPowerText,
    .set_label = &Localize::DialogUiShopItemSetingText,
    .set_now = &Localize::DialogUiShopItemSetNowText,
    .set_question = &Localize::DialogUiShopItemSetText,
};

const ShopKind Boots{
    .name = "Boots",
    .chosen = &Params::ShopBootsNo,
    .model = "Prefabs/Boots/cat_boots{0:D2}",
    .names = &Localize::BootsName,
    .prices = &Params::BootsPrice,
    .status = &StatusOf<Params::ShopBootsStatus>,
    .set_view = &Params::SetBootsView,
    .buy = &Params::CalkBootsBuy,
    .worn = &Params::BootsNo,
    .set_worn = &Params::SetBootsNo,
    .clear_page_mark = &Params::DisableNewIconShopBoots,
    .opens_next = true,
    .buy_title = &Localize::DialogUiShopBootsBuyTitleText,
    .slider_label = &Localize::SpecialAttackPowerText,
    .set_label = &Localize::DialogUiShopItemSetingText,
    .set_now = &Localize::DialogUiShopItemSetNowText,
    .set_question = &Localize::DialogUiShopItemSetText,
};

const ShopKind Necklace{
    .name = "Necklace",
    .chosen = &Params::ShopNecklaceNo,
    .model = "Prefabs/Necklace/cat_necklace{0:D2}",
    .names = &Localize::NecklaceName,
    .prices = &Params::NecklacePrice,
    .status = &StatusOf<Params::ShopNecklaceStatus>,
    .set_view = &Params::SetNecklaceView,
    .buy = &Params::CalkNecklaceBuy,
    .worn = &Params::NecklaceNo,
    .set_worn = &Params::SetNecklaceNo,
    .clear_page_mark = &Params::DisableNewIconShopNecklace,
    .opens_next = true,
    .buy_title = &Localize::DialogUiShopNecklaceBuyTitleText,
    .slider_label = &Localize::SpecialAttackPowerTimeText,
    .set_label = &Localize::DialogUiShopItemSetingText,
    .set_now = &Localize::DialogUiShopItemSetNowText,
    .set_question = &Localize::DialogUiShopItemSetText,
};

// Differs from the three kinds above in more than its tables: opens_next is false, there is no
// slider label, and the equip texts are the cat's own.
const ShopKind Cat{
    .name = "Cat",
    .chosen = &Params::ShopCatNo,
    .model = "Prefabs/Cat/cat_{0:D2}",
    .names = &Localize::CatName,
    .prices = &Params::CatPrice,
    .status = &StatusOf<Params::ShopCatStatus>,
    .set_view = &Params::SetCatView,
    .buy = &Params::CalkCatBuy,
    .worn = &Params::CatNo,
    .set_worn = &Params::SetCatNo,
    .clear_page_mark = &Params::DisableNewIconShopCat,
    .opens_next = false,
    .buy_title = &Localize::DialogUiShopCatBuyTitleText,
    .slider_label = nullptr,
    .set_label = &Localize::DialogUiShopCatSetingText,
    .set_now = &Localize::DialogUiShopCatSetNowText,
    .set_question = &Localize::DialogUiShopCatSetText,
};

// Everything not named here stays null, including names, prices, status and worn. Code that takes
// any kind must therefore test is_pack before following those pointers, and this kind must not
// reach MoveEquipped.
const ShopKind Pack{
    .name = "AttackPowerCount",
    .is_pack = true,
    .chosen = &Params::ShopAttackPowerCountNo,
    .buy_title = &Localize::DialogUiShopAttackPowerCountBuyTitleText,
};

// With a factor of 300 and LevelNo 4 the price is 300 * 5 = 1500; at LevelNo 0 it is the bare
// factor. An unknown pack is logged and priced at 0.
int PackPrice(int pack) {
  if (pack < 0 || pack >= static_cast<int>(Params::AttackPowerCountPriceMultiply.size())) {
    LogError("shop: no pack " + std::to_string(pack));
    return 0;
  }
  return Params::AttackPowerCountPriceMultiply[static_cast<size_t>(pack)] * (Params::LevelNo + 1);
}

int ChosenPrice(const ShopKind& kind) {
  const int n = *kind.chosen;
  // This has to come before the table lookup, because a pack has no prices table.
  if (kind.is_pack) return PackPrice(n);
  if (n < 0 || n >= Params::kItemCount) {
    LogError(kind.Page() + ": no item " + std::to_string(n));
    return 0;
  }
  return (*kind.prices)[static_cast<size_t>(n)];
}

// An index out of range gives an empty name without a log entry, unlike ChosenPrice, which logs
// it.
std::string ChosenName(const ShopKind& kind) {
  const int l = Localize::L();
  if (kind.is_pack) return Localize::AttackPowerCountText2[l];
  const int n = *kind.chosen;
  if (n < 0 || n >= Params::kItemCount) return "";
  return (*kind.names)[l][static_cast<size_t>(n)];
}

Object* OpenPage(const ShopKind& kind) {
  Object* page = ps::Find(ShopKind::Copy(kind.Page()));
  if (!page) LogError("shop: the page " + ShopKind::Copy(kind.Page()) + " is not open");
  return page;
}

// Pages count from 0 with two digits, buttons from 1. Item 11 gives 11 / 8 = 1 and 11 % 8 + 1 = 4,
// hence "Page01/Button4".
std::string ItemButtonPath(int item) {
  return Format("Scroll View/Scroll Content/Page{0:D2}/Button{1}", item / kItemsPerPage,
                item % kItemsPerPage + 1);
}

Object* ItemButton(Object* page, int item) {
  // Silent, because OpenPage has already logged the missing page.
  if (!page) return nullptr;
  Object* button = page->Find(ItemButtonPath(item));
  if (!button) LogError("shop: '" + page->Path() + "' has no button for item " + std::to_string(item));
  return button;
}

Object* AddMark(Object* button, const char* mark) {
  if (!button) return nullptr;
  return Instantiate(ShopKind::Template(mark), button);
}

void RemoveChild(Object* button, std::string_view name) {
  if (!button) return;
  for (Object* child : button->Children())
    if (child->Name() == name && !child->IsDestroyed()) {
      // Leaves the loop at once, so the child list is not walked further after the change and one
      // call removes one copy at most. The IsDestroyed test passes over a child that is already
      // destroyed but still listed.
      world().Destroy(child);
      return;
    }
}

// A null button is ignored; a button without an image on "Back" is logged.
void SetBack(Object* button, const Color& colour) {
  Object* back = button ? button->Find("Back") : nullptr;
  Image* image = back ? back->Get<Image>() : nullptr;
  if (image) image->color = colour;
  else if (button) LogError("shop: '" + button->Path() + "' has no image Back");
}

void SetButtonEnabled(Object* button, bool enabled) {
  if (Button* b = button ? button->Get<Button>() : nullptr) b->SetEnabled(enabled);
}

void MoveEquipped(const ShopKind& kind, int item) {
  Object* page = OpenPage(kind);
  // Must be read before set_worn below replaces it, or the button of the old item could no longer
  // be found.
  const int worn = *kind.worn;
  // Skipped when nothing was worn or the item is worn already. Going from item 2 to item 5,
  // Button3 gets the mark and the normal colour, then Button6 loses its mark and takes the
  // equipped colour.
  if (worn != -1 && worn != item) {
    Object* old_button = ItemButton(page, worn);
    AddMark(old_button, kSoldoutMark);
    SetBack(old_button, kNormalColour);
  }
  // Runs even when the page is not open; only the changes to the buttons are lost then.
  kind.set_worn(item);
  Object* button = ItemButton(page, item);
  RemoveChild(button, ShopKind::Copy(kSoldoutMark));
  SetBack(button, kEquippedColour);
}

}  // namespace shop
}  // namespace ps

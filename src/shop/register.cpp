#include "shop/register.h"

#include <functional>

#include "platform/scene/reflect.h"
#include "shop/shop_dialogs.h"
#include "shop/shop_kinds.h"
#include "shop/ui_shop.h"
#include "shop/ui_shop_pages.h"

namespace ps {

void RegisterShop(Registry& r) {
  // One class for each step of buying, under the name of each kind of item.
  const auto glove = std::cref(shop::Glove), boots = std::cref(shop::Boots),
             necklace = std::cref(shop::Necklace), cat = std::cref(shop::Cat),
             pack = std::cref(shop::Pack);
  r.AddComponent<UiShop>("UiShop");
  r.AddComponent<ShopItemPage>("UiShopGlove", glove);
  r.AddComponent<ShopItemPage>("UiShopBoots", boots);
  r.AddComponent<ShopItemPage>("UiShopNecklace", necklace);
  r.AddComponent<ShopItemPage>("UiShopCat", cat);
  r.AddComponent<UiShopAttackPowerCount>("UiShopAttackPowerCount");

  r.AddComponent<ShopItemDetail>("DialogUiShopGlove", glove);
  r.AddComponent<ShopItemDetail>("DialogUiShopBoots", boots);
  r.AddComponent<ShopItemDetail>("DialogUiShopNecklace", necklace);
  r.AddComponent<ShopItemDetail>("DialogUiShopCat", cat);
  r.AddComponent<DialogUiShopAttackPowerCount>("DialogUiShopAttackPowerCount");

  r.AddComponent<ShopBuyQuestion>("DialogUiShopGloveBuy", glove);
  r.AddComponent<ShopBuyQuestion>("DialogUiShopBootsBuy", boots);
  r.AddComponent<ShopBuyQuestion>("DialogUiShopNecklaceBuy", necklace);
  r.AddComponent<ShopBuyQuestion>("DialogUiShopCatBuy", cat);
  r.AddComponent<ShopBuyQuestion>("DialogUiShopAttackPowerCountBuy", pack);

  r.AddComponent<ShopBuyRefusal>("DialogUiShopGloveBuyError", glove);
  r.AddComponent<ShopBuyRefusal>("DialogUiShopBootsBuyError", boots);
  r.AddComponent<ShopBuyRefusal>("DialogUiShopNecklaceBuyError", necklace);
  r.AddComponent<ShopBuyRefusal>("DialogUiShopCatBuyError", cat);
  r.AddComponent<ShopBuyRefusal>("DialogUiShopAttackPowerCountBuyError", pack);

  r.AddComponent<ShopBuyFinish>("DialogUiShopGloveBuyFinish", glove);
  r.AddComponent<ShopBuyFinish>("DialogUiShopBootsBuyFinish", boots);
  r.AddComponent<ShopBuyFinish>("DialogUiShopNecklaceBuyFinish", necklace);
  r.AddComponent<ShopBuyFinish>("DialogUiShopCatBuyFinish", cat);
  r.AddComponent<DialogUiShopAttackPowerCountBuyFinish>("DialogUiShopAttackPowerCountBuyFinish");
}

}  // namespace ps

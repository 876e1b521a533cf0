#include "shop/register.h"

#include "platform/scene/reflect.h"
#include "shop/shop_dialogs.h"
#include "shop/ui_shop.h"
#include "shop/ui_shop_pages.h"

namespace ps {

void RegisterShop(Registry& r) {
  r.AddComponent<UiShop>("UiShop");
  r.AddComponent<UiShopGlove>("UiShopGlove");
  r.AddComponent<UiShopBoots>("UiShopBoots");
  r.AddComponent<UiShopNecklace>("UiShopNecklace");
  r.AddComponent<UiShopCat>("UiShopCat");
  r.AddComponent<UiShopAttackPowerCount>("UiShopAttackPowerCount");

  r.AddComponent<DialogUiShopGlove>("DialogUiShopGlove");
  r.AddComponent<DialogUiShopBoots>("DialogUiShopBoots");
  r.AddComponent<DialogUiShopNecklace>("DialogUiShopNecklace");
  r.AddComponent<DialogUiShopCat>("DialogUiShopCat");
  r.AddComponent<DialogUiShopAttackPowerCount>("DialogUiShopAttackPowerCount");

  r.AddComponent<DialogUiShopGloveBuy>("DialogUiShopGloveBuy");
  r.AddComponent<DialogUiShopBootsBuy>("DialogUiShopBootsBuy");
  r.AddComponent<DialogUiShopNecklaceBuy>("DialogUiShopNecklaceBuy");
  r.AddComponent<DialogUiShopCatBuy>("DialogUiShopCatBuy");
  r.AddComponent<DialogUiShopAttackPowerCountBuy>("DialogUiShopAttackPowerCountBuy");

  r.AddComponent<DialogUiShopGloveBuyError>("DialogUiShopGloveBuyError");
  r.AddComponent<DialogUiShopBootsBuyError>("DialogUiShopBootsBuyError");
  r.AddComponent<DialogUiShopNecklaceBuyError>("DialogUiShopNecklaceBuyError");
  r.AddComponent<DialogUiShopCatBuyError>("DialogUiShopCatBuyError");
  r.AddComponent<DialogUiShopAttackPowerCountBuyError>("DialogUiShopAttackPowerCountBuyError");

  r.AddComponent<DialogUiShopGloveBuyFinish>("DialogUiShopGloveBuyFinish");
  r.AddComponent<DialogUiShopBootsBuyFinish>("DialogUiShopBootsBuyFinish");
  r.AddComponent<DialogUiShopNecklaceBuyFinish>("DialogUiShopNecklaceBuyFinish");
  r.AddComponent<DialogUiShopCatBuyFinish>("DialogUiShopCatBuyFinish");
  r.AddComponent<DialogUiShopAttackPowerCountBuyFinish>("DialogUiShopAttackPowerCountBuyFinish");
}

}  // namespace ps

#include "shop/shop_dialogs.h"

#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/base/format.h"
#include "platform/base/log.h"
#include "platform/io/prefs.h"
#include "platform/scene/assets.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"
#include "shop/shop_kinds.h"

namespace ps {

// ---- Shared ----

bool ShopDialog::OnTop() const {
  Object* parent = object().Parent();
  return !IsClosing() && parent && parent->LastChild() == &object();
}

Object* ShopDialog::Open(std::string_view name) {
  if (!Canvas2) Canvas2 = ps::Find("Canvas2");
  Object* copy = Instantiate(ShopKind::Template(name), Canvas2.Get());
  if (copy) LastCopy = copy;
  return copy;
}

void ShopDialog::OpenPurchase(const ShopKind& kind) {
  // Coins equal to the price are enough.
  const bool short_of_coins = Params::CoinCount < shop::ChosenPrice(kind);
  Open(kind.Dialog() + (short_of_coins ? "BuyError" : "Buy"));
  Play(&SoundController::SeClickPlay);
}

void ShopDialog::ShowModel(const ShopKind& kind) {
  Object* holder = object().Find("Line/Item");
  if (!holder) {
    LogError("dialog '" + object().Path() + "' has no Line/Item");
    return;
  }
  if (Object* model = Instantiate(Format(kind.model, *kind.chosen), holder)) LastCopy = model;
}

// ---- Detail ----

void ShopItemDetail::Describe(TypeBuilder<ShopItemDetail>& t) {
  DescribeDialog(t);
  t.Method("OnClickCancel", &ShopItemDetail::OnClickCancel)
      .Method("OnClickBuy", &ShopItemDetail::OnClickBuy)
      .Method("OnClickSet", &ShopItemDetail::OnClickSet);
}

void ShopItemDetail::Show(std::string_view path, bool on) const {
  if (Object* o = object().Find(path)) o->SetActive(on);
  else LogError("dialog '" + object().Path() + "' has no '" + std::string(path) + "'");
}

void ShopItemDetail::OnStart() {
  ShopDialog::OnStart();
  Canvas2 = ps::Find("Canvas2");
  const int n = *kind_.chosen;
  const int l = Localize::L();
  ShowModel(kind_);

  const bool slider = kind_.slider_label != nullptr;
  Localize::UseChineseFont({TextAt("Line/TextName"), TextAt("Line/ButtonBuy/Text"),
                            TextAt("Line/ButtonSet/Text"), TextAt("Line/Set"),
                            slider ? TextAt("Line/Slider/Text") : nullptr});
  SetText("Line/TextName", shop::ChosenName(kind_));
  SetText("Line/ButtonBuy/Text", Localize::BuyText[l]);
  SetText("Line/ButtonSet/Text", (*kind_.set_label)[l]);
  SetText("Line/Set", (*kind_.set_now)[l]);
  if (slider) {
    SetText("Line/Slider/Text", (*kind_.slider_label)[l]);
    Object* o = object().Find("Line/Slider");
    if (Slider* s = o ? o->Get<Slider>() : nullptr) s->SetValueWithoutNotify(static_cast<float>(n + 1));
    else LogError("dialog '" + object().Path() + "' has no slider at Line/Slider");
  }

  // Opening a new item marks it as seen, whatever the player does next.
  if (kind_.status(n) == ItemStatus::New) {
    shop::RemoveChild(shop::ItemButton(shop::OpenPage(kind_), n), ShopKind::Copy(shop::kNewMark));
    kind_.set_view(n);
  }

  if (kind_.status(n) == ItemStatus::Buy) {
    Show("Line/IconCoin", false);
    SetText("Line/TextPrice", "");
    Show("Line/ButtonBuy", false);
    if (*kind_.worn == n) Show("Line/ButtonSet", false);
    else Show("Line/Set", false);
  } else {
    SetText("Line/TextPrice", Format("{0}", shop::ChosenPrice(kind_)));
    Show("Line/ButtonSet", false);
    Show("Line/Set", false);
  }
}

void ShopItemDetail::OnClickCancel() {
  if (!OnTop() || !StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

void ShopItemDetail::OnClickBuy() {
  if (!OnTop() || kind_.status(*kind_.chosen) == ItemStatus::Buy) return;
  OpenPurchase(kind_);
}

void ShopItemDetail::OnClickSet() {
  const int n = *kind_.chosen;
  if (!OnTop() || kind_.status(n) != ItemStatus::Buy) return;
  shop::MoveEquipped(kind_, n);
  StartClose();
  Play(&SoundController::SeClickPlay);
}

// ---- Pack detail ----

void DialogUiShopAttackPowerCount::OnStart() {
  ShopDialog::OnStart();
  Canvas2 = ps::Find("Canvas2");
  const int l = Localize::L();
  const int k = Params::ShopAttackPowerCountNo;
  Localize::UseChineseFont({TextAt("Line/TextName"), TextAt("Line/ButtonBuy/Text")});
  SetText("Line/TextName", Localize::AttackPowerCountText2[l]);
  SetText("Line/ButtonBuy/Text", Localize::BuyText[l]);
  SetText("Line/TextPrice", Format("{0}", shop::PackPrice(k)));
  if (k >= 0 && k < static_cast<int>(Params::AttackPowerCountTable.size()))
    SetText("Line/TextX", Format("x {0}", Params::AttackPowerCountTable[static_cast<size_t>(k)]));
}

void DialogUiShopAttackPowerCount::OnClickCancel() {
  if (!OnTop() || !StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

void DialogUiShopAttackPowerCount::OnClickBuy() {
  if (!OnTop()) return;
  OpenPurchase(shop::Pack);
}

void DialogUiShopAttackPowerCount::Describe(TypeBuilder<DialogUiShopAttackPowerCount>& t) {
  DescribeDialog(t);
  t.Method("OnClickCancel", &DialogUiShopAttackPowerCount::OnClickCancel)
      .Method("OnClickBuy", &DialogUiShopAttackPowerCount::OnClickBuy);
}

// ---- Question and refusal ----

void ShopRaisedDialog::OnStart() {
  ShopDialog::OnStart();
  Canvas = FindOnObject<ps::Canvas>("CanvasShop", "dialog '" + object().Path() + "'");
  SetSortingOrder(1);
}

void ShopRaisedDialog::SetSortingOrder(int order) const {
  if (ps::Canvas* c = Canvas.Get()) c->sorting_order = order;
}

void ShopRaisedDialog::OnGlide() {
  SetSortingOrder(0);
  ShopDialog::OnGlide();
}

void ShopBuyQuestion::Describe(TypeBuilder<ShopBuyQuestion>& t) {
  DescribeDialog(t);
  t.Method("OnClickYes", &ShopBuyQuestion::OnClickYes)
      .Method("OnClickNo", &ShopBuyQuestion::OnClickNo);
}

void ShopBuyQuestion::OnStart() {
  Canvas2 = ps::Find("Canvas2");
  ShopRaisedDialog::OnStart();
  const int l = Localize::L();
  Localize::UseChineseFont({TextAt("Line/Icon/Text"), TextAt("Line/Text"),
                            TextAt("Line/ButtonYes/Text"), TextAt("Line/ButtonNo/Text")});
  SetText("Line/Icon/Text", (*kind_.buy_title)[l]);
  SetText("Line/Text", Format(Localize::DialogUiShopBuyCheckText[l], shop::ChosenName(kind_)));
  SetText("Line/ButtonYes/Text", Localize::YesText[l]);
  SetText("Line/ButtonNo/Text", Localize::NoText[l]);
}

void ShopBuyQuestion::OnClickYes() {
  if (!OnTop()) return;
  Open(kind_.Dialog() + "BuyFinish");
  SetSortingOrder(0);
  CloseAtOnce();
  Play(&SoundController::SeYesPlay);
}

void ShopBuyQuestion::OnClickNo() {
  if (!OnTop() || !StartClose()) return;
  Play(&SoundController::SeNoPlay);
}

void ShopBuyRefusal::Describe(TypeBuilder<ShopBuyRefusal>& t) {
  DescribeDialog(t);
  t.Method("OnClickOk", &ShopBuyRefusal::OnClickOk);
}

void ShopBuyRefusal::OnStart() {
  ShopRaisedDialog::OnStart();
  Localize::UseChineseFont({TextAt("Line/Icon/Text")});
  SetText("Line/Icon/Text", (*kind_.buy_title)[Localize::L()]);
  Play(&SoundController::SeWarningPlay);
}

// The OK button sounds like a yes.
void ShopBuyRefusal::OnClickOk() {
  if (!OnTop() || !StartClose()) return;
  Play(&SoundController::SeYesPlay);
}

// ---- Completion ----

Graphic* ShopFinishDialog::FindBackdrop() {
  Object* backdrop = object().Find("RawImage");
  return backdrop ? backdrop->Get<ps::Image>() : nullptr;
}

void ShopFinishDialog::CloseWith(void (ps::SoundController::*effect)()) {
  if (!OnTop() || !StartClose(kGlideCallback, kFinishBackdropAlpha)) return;
  Play(effect);
}

void ShopBuyFinish::Describe(TypeBuilder<ShopBuyFinish>& t) {
  DescribeDialog(t);
  t.Method("OnClickYes", &ShopBuyFinish::OnClickYes).Method("OnClickNo", &ShopBuyFinish::OnClickNo);
}

void ShopBuyFinish::OnStart() {
  ShopFinishDialog::OnStart();
  const int n = *kind_.chosen;
  const int l = Localize::L();
  // The detail dialog that led here goes without its close.
  if (Object* detail = ps::Find(ShopKind::Copy(kind_.Dialog()))) world().Destroy(detail);
  ShowModel(kind_);
  Localize::UseChineseFont({TextAt("Line/Text"), TextAt("Line/Icon/Text"),
                            TextAt("Line/ButtonYes/Text"), TextAt("Line/ButtonNo/Text")});
  SetText("Line/Text", Format((*kind_.set_question)[l], shop::ChosenName(kind_)));
  SetText("Line/Icon/Text", Localize::DialogUiShopBuyFinishTitleText[l]);
  SetText("Line/ButtonYes/Text", Localize::YesText[l]);
  SetText("Line/ButtonNo/Text", Localize::NoText[l]);
  Buy(n);
}

void ShopBuyFinish::Buy(int n) {
  const int price = shop::ChosenPrice(kind_);
  if (kind_.status(n) == ItemStatus::Buy || Params::CoinCount < price) {
    LogError(object().Name() + ": item " + std::to_string(n) +
             " is owned already or the coins are short; nothing is charged");
    return;
  }
  Object* page = shop::OpenPage(kind_);
  Object* button = shop::ItemButton(page, n);
  LastCopy = shop::AddMark(button, shop::kSoldoutMark);
  shop::RemoveChild(button, ShopKind::Copy(shop::kCoinMark));
  shop::RemoveChild(button, "TextPrice");
  {
    // Paid and owned reach the disk together, or neither does.
    Prefs::Batch batch;
    Params::SubCoinCount(price);
    kind_.buy(n);
  }
  if (kind_.opens_next && n + 1 < Params::kItemCount) {
    Object* next = shop::ItemButton(page, n + 1);
    shop::AddMark(next, shop::kNewMark);
    shop::SetBack(next, shop::kNormalColour);
    shop::SetButtonEnabled(next, true);
  }
  Play(&SoundController::SeFlashPlay);
}

void ShopBuyFinish::OnClickYes() {
  if (!OnTop()) return;
  const int n = *kind_.chosen;
  if (kind_.status(n) == ItemStatus::Buy) shop::MoveEquipped(kind_, n);
  CloseWith(&SoundController::SeYesPlay);
}

void ShopBuyFinish::OnClickNo() { CloseWith(&SoundController::SeNoPlay); }

// ---- Pack completion ----

void DialogUiShopAttackPowerCountBuyFinish::OnStart() {
  ShopFinishDialog::OnStart();
  const int k = Params::ShopAttackPowerCountNo;
  if (Object* detail = ps::Find(ShopKind::Copy(shop::Pack.Dialog()))) world().Destroy(detail);
  Localize::UseChineseFont({TextAt("Line/Icon/Text")});
  SetText("Line/Icon/Text", Localize::DialogUiShopBuyFinishTitleText[Localize::L()]);
  if (k < 0 || k >= static_cast<int>(Params::AttackPowerCountTable.size())) {
    LogError("DialogUiShopAttackPowerCountBuyFinish: no pack " + std::to_string(k));
    return;
  }
  const int charges = Params::AttackPowerCountTable[static_cast<size_t>(k)];
  SetText("Line/TextX", Format("x {0}", charges));
  const int price = shop::PackPrice(k);
  if (Params::CoinCount < price) {
    LogError("DialogUiShopAttackPowerCountBuyFinish: the coins are short; nothing is charged");
    return;
  }
  {
    Prefs::Batch batch;
    Params::SubCoinCount(price);
    Params::SetAttackPowerCount(Params::AttackPowerCount + charges);
  }
  Play(&SoundController::SeFlashPlay);
}

void DialogUiShopAttackPowerCountBuyFinish::OnClickOk() { CloseWith(&SoundController::SeYesPlay); }

void DialogUiShopAttackPowerCountBuyFinish::Describe(
    TypeBuilder<DialogUiShopAttackPowerCountBuyFinish>& t) {
  DescribeDialog(t);
  t.Method("OnClickOk", &DialogUiShopAttackPowerCountBuyFinish::OnClickOk);
}

}  // namespace ps

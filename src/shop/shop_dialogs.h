#pragma once
// The item dialogs of the shop, stacked under "Canvas2" above the open page: the detail of an
// item (buy or equip it) or of a pack, the purchase question, the refusal when the coins are
// short and the completion, which pays, records the purchase, removes the detail dialog,
// changes the page's marks and asks whether to equip the new item.
//
// A dialog's buttons act only while it is the top-most dialog, and once: a second tap, or a
// tap and the back key in one frame, buys nothing twice. The completion charges nothing when
// the item is already owned or the coins are short.
#include <string_view>

#include "battle/dialog.h"

namespace ps {

class Canvas;
struct ShopKind;

class ShopDialog : public Dialog {
 public:
  Handle<Object> Canvas2;
  Handle<Object> LastCopy;

 protected:
  // The last child of its parent and not closing.
  bool OnTop() const;
  // A copy of "Prefabs/Ui/<name>" as the last child of "Canvas2", remembered as the last copy.
  Object* Open(std::string_view name);
  // The kind's question, or its refusal when the coins are short of the price.
  void OpenPurchase(const ShopKind& kind);
  // A copy of the kind's model of the chosen item under "Line/Item".
  void ShowModel(const ShopKind& kind);
};

// ---- Detail ----

class ShopItemDetail : public ShopDialog {
 public:
  void OnStart() override;
  void OnClickCancel();
  void OnClickBuy();
  // Equips the owned item shown.
  void OnClickSet();

  // Registered once for each kind of item ("DialogUiShopGlove", ...).
  explicit ShopItemDetail(const ShopKind& kind) : kind_(kind) {}
  static void Describe(TypeBuilder<ShopItemDetail>& t);

 protected:
  void OnBack() override { OnClickCancel(); }

 private:
  void Show(std::string_view path, bool on) const;
  const ShopKind& kind_;
};

// A pack: its amount and price, and the buy button every time.
class DialogUiShopAttackPowerCount : public ShopDialog {
 public:
  void OnStart() override;
  void OnClickCancel();
  void OnClickBuy();
  static void Describe(TypeBuilder<DialogUiShopAttackPowerCount>& t);

 protected:
  void OnBack() override { OnClickCancel(); }
};

// ---- Question and refusal ----

// Raises "CanvasShop" (and the coins it shows) above the dialogs while open.
class ShopRaisedDialog : public ShopDialog {
 public:
  Handle<ps::Canvas> Canvas;

  void OnStart() override;

 protected:
  void SetSortingOrder(int order) const;
  void OnGlide() override;
};

class ShopBuyQuestion : public ShopRaisedDialog {
 public:
  void OnStart() override;
  // Hands over to the completion, which makes the purchase.
  void OnClickYes();
  void OnClickNo();

  // Registered once for each kind ("DialogUiShopGloveBuy", ...).
  explicit ShopBuyQuestion(const ShopKind& kind) : kind_(kind) {}
  static void Describe(TypeBuilder<ShopBuyQuestion>& t);

 protected:
  void OnBack() override { OnClickNo(); }

 private:
  const ShopKind& kind_;
};

// The message that the coins are short is the template's own text.
class ShopBuyRefusal : public ShopRaisedDialog {
 public:
  void OnStart() override;
  void OnClickOk();

  // Registered once for each kind ("DialogUiShopGloveBuyError", ...).
  explicit ShopBuyRefusal(const ShopKind& kind) : kind_(kind) {}
  static void Describe(TypeBuilder<ShopBuyRefusal>& t);

 protected:
  void OnBack() override { OnClickOk(); }

 private:
  const ShopKind& kind_;
};

// ---- Completion ----

// The backdrop is the child "RawImage" and fades from a darker alpha.
class ShopFinishDialog : public ShopDialog {
 public:
  static constexpr float kFinishBackdropAlpha = 0.812f;

 protected:
  Graphic* FindBackdrop() override;
  // The close after an answer, with the answer's effect.
  void CloseWith(void (ps::SoundController::*effect)());
};

class ShopBuyFinish : public ShopFinishDialog {
 public:
  void OnStart() override;
  // Equips the bought item.
  void OnClickYes();
  void OnClickNo();

  // Registered once for each kind of item ("DialogUiShopGloveBuyFinish", ...).
  explicit ShopBuyFinish(const ShopKind& kind) : kind_(kind) {}
  static void Describe(TypeBuilder<ShopBuyFinish>& t);

 protected:
  void OnBack() override { OnClickNo(); }

 private:
  void Buy(int item);
  const ShopKind& kind_;
};

// Pays for the pack and adds its charges; one Ok.
class DialogUiShopAttackPowerCountBuyFinish : public ShopFinishDialog {
 public:
  void OnStart() override;
  void OnClickOk();
  static void Describe(TypeBuilder<DialogUiShopAttackPowerCountBuyFinish>& t);

 protected:
  void OnBack() override { OnClickOk(); }
};

}  // namespace ps

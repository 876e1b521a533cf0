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

  template <typename T>
  static void DescribeDetail(TypeBuilder<T>& t) {
    DescribeDialog(t);
    t.Method("OnClickCancel", static_cast<void (T::*)()>(&ShopItemDetail::OnClickCancel))
        .Method("OnClickBuy", static_cast<void (T::*)()>(&ShopItemDetail::OnClickBuy))
        .Method("OnClickSet", static_cast<void (T::*)()>(&ShopItemDetail::OnClickSet));
  }

 protected:
  explicit ShopItemDetail(const ShopKind& kind) : kind_(kind) {}
  void OnBack() override { OnClickCancel(); }

 private:
  void Show(std::string_view path, bool on) const;
  const ShopKind& kind_;
};

class DialogUiShopGlove : public ShopItemDetail {
 public:
  DialogUiShopGlove();
  static void Describe(TypeBuilder<DialogUiShopGlove>& t) { DescribeDetail(t); }
};
class DialogUiShopBoots : public ShopItemDetail {
 public:
  DialogUiShopBoots();
  static void Describe(TypeBuilder<DialogUiShopBoots>& t) { DescribeDetail(t); }
};
class DialogUiShopNecklace : public ShopItemDetail {
 public:
  DialogUiShopNecklace();
  static void Describe(TypeBuilder<DialogUiShopNecklace>& t) { DescribeDetail(t); }
};
class DialogUiShopCat : public ShopItemDetail {
 public:
  DialogUiShopCat();
  static void Describe(TypeBuilder<DialogUiShopCat>& t) { DescribeDetail(t); }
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

  template <typename T>
  static void DescribeQuestion(TypeBuilder<T>& t) {
    DescribeDialog(t);
    t.Method("OnClickYes", static_cast<void (T::*)()>(&ShopBuyQuestion::OnClickYes))
        .Method("OnClickNo", static_cast<void (T::*)()>(&ShopBuyQuestion::OnClickNo));
  }

 protected:
  explicit ShopBuyQuestion(const ShopKind& kind) : kind_(kind) {}
  void OnBack() override { OnClickNo(); }

 private:
  const ShopKind& kind_;
};

class DialogUiShopGloveBuy : public ShopBuyQuestion {
 public:
  DialogUiShopGloveBuy();
  static void Describe(TypeBuilder<DialogUiShopGloveBuy>& t) { DescribeQuestion(t); }
};
class DialogUiShopBootsBuy : public ShopBuyQuestion {
 public:
  DialogUiShopBootsBuy();
  static void Describe(TypeBuilder<DialogUiShopBootsBuy>& t) { DescribeQuestion(t); }
};
class DialogUiShopNecklaceBuy : public ShopBuyQuestion {
 public:
  DialogUiShopNecklaceBuy();
  static void Describe(TypeBuilder<DialogUiShopNecklaceBuy>& t) { DescribeQuestion(t); }
};
class DialogUiShopCatBuy : public ShopBuyQuestion {
 public:
  DialogUiShopCatBuy();
  static void Describe(TypeBuilder<DialogUiShopCatBuy>& t) { DescribeQuestion(t); }
};
class DialogUiShopAttackPowerCountBuy : public ShopBuyQuestion {
 public:
  DialogUiShopAttackPowerCountBuy();
  static void Describe(TypeBuilder<DialogUiShopAttackPowerCountBuy>& t) { DescribeQuestion(t); }
};

// The message that the coins are short is the template's own text.
class ShopBuyRefusal : public ShopRaisedDialog {
 public:
  void OnStart() override;
  void OnClickOk();

  template <typename T>
  static void DescribeRefusal(TypeBuilder<T>& t) {
    DescribeDialog(t);
    t.Method("OnClickOk", static_cast<void (T::*)()>(&ShopBuyRefusal::OnClickOk));
  }

 protected:
  explicit ShopBuyRefusal(const ShopKind& kind) : kind_(kind) {}
  void OnBack() override { OnClickOk(); }

 private:
  const ShopKind& kind_;
};

class DialogUiShopGloveBuyError : public ShopBuyRefusal {
 public:
  DialogUiShopGloveBuyError();
  static void Describe(TypeBuilder<DialogUiShopGloveBuyError>& t) { DescribeRefusal(t); }
};
class DialogUiShopBootsBuyError : public ShopBuyRefusal {
 public:
  DialogUiShopBootsBuyError();
  static void Describe(TypeBuilder<DialogUiShopBootsBuyError>& t) { DescribeRefusal(t); }
};
class DialogUiShopNecklaceBuyError : public ShopBuyRefusal {
 public:
  DialogUiShopNecklaceBuyError();
  static void Describe(TypeBuilder<DialogUiShopNecklaceBuyError>& t) { DescribeRefusal(t); }
};
class DialogUiShopCatBuyError : public ShopBuyRefusal {
 public:
  DialogUiShopCatBuyError();
  static void Describe(TypeBuilder<DialogUiShopCatBuyError>& t) { DescribeRefusal(t); }
};
class DialogUiShopAttackPowerCountBuyError : public ShopBuyRefusal {
 public:
  DialogUiShopAttackPowerCountBuyError();
  static void Describe(TypeBuilder<DialogUiShopAttackPowerCountBuyError>& t) {
    DescribeRefusal(t);
  }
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

  template <typename T>
  static void DescribeFinish(TypeBuilder<T>& t) {
    DescribeDialog(t);
    t.Method("OnClickYes", static_cast<void (T::*)()>(&ShopBuyFinish::OnClickYes))
        .Method("OnClickNo", static_cast<void (T::*)()>(&ShopBuyFinish::OnClickNo));
  }

 protected:
  explicit ShopBuyFinish(const ShopKind& kind) : kind_(kind) {}
  void OnBack() override { OnClickNo(); }

 private:
  void Buy(int item);
  const ShopKind& kind_;
};

class DialogUiShopGloveBuyFinish : public ShopBuyFinish {
 public:
  DialogUiShopGloveBuyFinish();
  static void Describe(TypeBuilder<DialogUiShopGloveBuyFinish>& t) { DescribeFinish(t); }
};
class DialogUiShopBootsBuyFinish : public ShopBuyFinish {
 public:
  DialogUiShopBootsBuyFinish();
  static void Describe(TypeBuilder<DialogUiShopBootsBuyFinish>& t) { DescribeFinish(t); }
};
class DialogUiShopNecklaceBuyFinish : public ShopBuyFinish {
 public:
  DialogUiShopNecklaceBuyFinish();
  static void Describe(TypeBuilder<DialogUiShopNecklaceBuyFinish>& t) { DescribeFinish(t); }
};
class DialogUiShopCatBuyFinish : public ShopBuyFinish {
 public:
  DialogUiShopCatBuyFinish();
  static void Describe(TypeBuilder<DialogUiShopCatBuyFinish>& t) { DescribeFinish(t); }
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

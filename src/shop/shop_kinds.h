#pragma once
// What the shop sells: four kinds of items (gloves, socks, necklaces, cats; 16 of each) and
// four packs of super paw strikes. A kind's page, its dialogs and its purchase differ only in
// what ShopKind holds, so each of them is told once and handed its kind.
//
// Names follow one pattern: the kind "Glove" has the page "UiShopGlove", the detail dialog
// "DialogUiShopGlove", the confirmation "DialogUiShopGloveBuy", the refusal
// "DialogUiShopGloveBuyError" and the completion "DialogUiShopGloveBuyFinish", each a template
// under "Prefabs/Ui/" whose copy bears the name followed by "(Clone)".
#include <array>
#include <string>
#include <string_view>

#include "core/localize.h"
#include "core/params.h"
#include "platform/base/math.h"

namespace ps {

class Object;

// The four item status types of Params share their values; the shop reads them all as this.
using ItemStatus = Params::ShopGloveStatusType;

struct ShopKind {
  const char* name;  // "Glove", ..., "AttackPowerCount"
  bool is_pack = false;
  // The chosen item (or pack) of the kind's page; the dialogs read it afresh.
  int* chosen = nullptr;
  // The packs have none of what follows.
  const char* model = nullptr;  // "Prefabs/Glove/cat_glove{0:D2}"
  const Localize::Grid* names = nullptr;
  const std::array<int, Params::kItemCount>* prices = nullptr;
  ItemStatus (*status)(int item) = nullptr;
  void (*set_view)(int item) = nullptr;
  void (*buy)(int item) = nullptr;  // owned; the next one opens, the level rises (not cats)
  int* worn = nullptr;              // -1 none (never for cats)
  void (*set_worn)(int item) = nullptr;
  void (*clear_page_mark)() = nullptr;  // the shop screen's "new" mark of the page button
  bool opens_next = false;              // buying item k opens item k + 1 (not the last)
  const Localize::Table* buy_title = nullptr;
  const Localize::Table* slider_label = nullptr;  // none: the cat dialogs have no slider
  const Localize::Table* set_label = nullptr;     // the equip button
  const Localize::Table* set_now = nullptr;       // the now-equipped mark
  const Localize::Table* set_question = nullptr;  // "Equip the {0}?"

  std::string Page() const { return std::string("UiShop") + name; }
  std::string Dialog() const { return std::string("DialogUiShop") + name; }
  // "Prefabs/Ui/" + what.
  static std::string Template(std::string_view what) { return "Prefabs/Ui/" + std::string(what); }
  static std::string Copy(std::string_view what) { return std::string(what) + "(Clone)"; }
};

namespace shop {

extern const ShopKind Glove;
extern const ShopKind Boots;
extern const ShopKind Necklace;
extern const ShopKind Cat;
extern const ShopKind Pack;

inline constexpr int kItemsPerPage = 8;

// Colours of an item button's "Back": locked, the template's (an open item), equipped.
inline const Color kLockedColour{217 / 255.0f, 217 / 255.0f, 217 / 255.0f, 1};
inline const Color kNormalColour{251 / 255.0f, 1, 0, 1};
inline const Color kEquippedColour{0, 1, 203 / 255.0f, 1};

// The templates of the marks added to item buttons, and their copies' names.
inline constexpr const char* kNewMark = "New";
inline constexpr const char* kCoinMark = "IconCoin";
inline constexpr const char* kSoldoutMark = "Soldout";

// A pack costs its factor times the level plus one.
int PackPrice(int pack);
// The price of what the kind's page has chosen, as it stands now.
int ChosenPrice(const ShopKind& kind);
// The name of the kind's chosen item in the display language (the packs' common name).
std::string ChosenName(const ShopKind& kind);

// The item page "UiShopGlove(Clone)" of the kind, or nullptr (logged).
Object* OpenPage(const ShopKind& kind);
// Item k's button on a page: "Scroll View/Scroll Content/Page{k / 8:D2}/Button{k % 8 + 1}".
std::string ItemButtonPath(int item);
Object* ItemButton(Object* page, int item);
// A copy of "Prefabs/Ui/<mark>" as the last child of the button.
Object* AddMark(Object* button, const char* mark);
// Destroys the child of that name, when there is one.
void RemoveChild(Object* button, std::string_view name);
// The colour of the button's "Back".
void SetBack(Object* button, const Color& colour);
// Enables or disables the button component of the button object.
void SetButtonEnabled(Object* button, bool enabled);
// Equips the kind's owned item on the open page: the item worn so far gets the sold-out mark
// and the normal colour back, the item loses its sold-out mark and takes the equipped colour.
void MoveEquipped(const ShopKind& kind, int item);

}  // namespace shop
}  // namespace ps

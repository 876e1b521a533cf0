#include "support/screen_tour.h"

#include <gtest/gtest.h>

#include "battle/cat.h"
#include "battle/floating_text.h"
#include "battle/ui_game.h"
#include "core/localize.h"
#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/render/pictures.h"
#include "platform/scene/assets.h"
#include "platform/ui/ui.h"
#include "support/picture.h"
#include "support/scripted_services.h"
#include "support/ui_input.h"

namespace ps::test {
namespace {

// Past a dialog's pop-in (0.4 s, or the 1.5 s bounce) and a page's settle.
constexpr int kSettle = 100;

class Walker {
 public:
  Walker(World& world, const TourVisit& visit) : w_(world), visit_(visit) {}

  void Frames(int n) {
    for (int i = 0; i < n; ++i) w_.Step(1.0 / 60);
  }
  Object* Find(const std::string& path) {
    Object* o = w_.FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // A tap through the UI's dispatch, then the screen's settling.
  void Tap(const std::string& path, int settle = kSettle) {
    if (Object* o = Find(path)) {
      EXPECT_TRUE(TapObject(w_, *o)) << path;
    }
    Frames(settle);
  }
  void Back(int settle = kSettle) {
    w_.Input().back_down = true;
    Frames(settle);
  }
  // A copy of a template as the last child of a canvas, as its opener makes it.
  Object* Open(const std::string& canvas, const std::string& path, int settle = kSettle) {
    std::string error;
    Object* o = Assets::Instantiate(w_, path, Find(canvas), &error);
    EXPECT_NE(o, nullptr) << error;
    Frames(settle);
    return o;
  }
  // The top dialog of a canvas closes by its button; the screen beneath settles.
  void Close(const std::string& canvas, const std::string& button) {
    Object* c = Find(canvas);
    if (!c || !c->LastChild()) return;
    Tap(canvas + "/" + c->LastChild()->Name() + "/" + button, 40);
  }
  // A swipe over a pager's view to the next page on the right.
  void NextPage(const std::string& view) {
    Object* o = Find(view);
    if (!o) return;
    w_.GetSystem<UiSystem>()->Layout();
    const auto corners = o->Get<Rect>()->ScreenCorners();
    const vec2 mid = (corners[0] + corners[2]) * 0.5f, span = corners[2] - corners[0];
    Drag(mid + vec2(span.x * 0.3f, 0), mid - vec2(span.x * 0.3f, 0), 12);
    Frames(40);
  }
  void Visit(const std::string& name, std::vector<std::string> featured = {}) {
    // Pictures decoded on the worker (the promotion picture) come back first.
    for (int i = 0; i < 600 && Pictures::Current().ActiveCount() > 0; ++i) Frames(1);
    Frames(1);
    visit_({name, std::move(featured)});
  }

 private:
  void Drag(vec2 from, vec2 to, int frames) {
    PointerState& p = w_.Input().pointer;
    p = {};
    p.down = p.pressed = true;
    p.position = from;
    p.touch_count = 1;
    Frames(1);
    const vec2 step = (to - from) / static_cast<float>(frames);
    for (int i = 1; i <= frames; ++i) {
      p.pressed = false;
      p.down = i < frames;
      p.released = i == frames;
      p.touch_count = p.down ? 1 : 0;
      p.position = from + step * static_cast<float>(i);
      p.delta = step;
      Frames(1);
    }
    p = {};
  }

  World& w_;
  const TourVisit& visit_;
};

}  // namespace

void SomeWayIn() {
  for (int s = 0; s < 12; ++s) Params::SetStageStatus(s, Params::StageStatusType::Cleared);
  for (int s = 12; s < 16; ++s) Params::SetStageStatus(s, Params::StageStatusType::New);
  Params::CalkGloveBuy(0);
  Params::CalkGloveBuy(1);
  Params::SetGloveNo(1);
  Params::CalkBootsBuy(0);
  for (int k = 0; k < 5; ++k) Params::CalkNecklaceBuy(k);
  Params::SetNecklaceNo(4);
  Params::CalkCatBuy(3);
  Params::SetCatNo(3);
  Params::AddCoinCount(12345);
  Params::CoinShowCount = Params::CoinCount;
  Params::SetAttackPowerCount(7);
}

namespace {

void TitleTour(World& w, Walker& k) {
  const std::vector<std::string> cat = {"Cat/Cat/cat"};
  // The first visit of a process opens at once.
  w.LoadSceneNow("Title");
  k.Frames(1);
  SomeWayIn();
  w.LoadSceneNow("Title");
  k.Frames(60);
  k.Visit("title", cat);
  k.Back();
  k.Visit("dialog_quit");
  k.Tap("Canvas/DialogAppQuit(Clone)/Line/ButtonNo", 40);

  k.Tap("Canvas/UiTitle/ButtonStage");
  k.Visit("stage_select_1");
  const std::string view = "Canvas/UiTitleStage(Clone)/Line/Scroll View";
  k.NextPage(view);
  k.Visit("stage_select_2");
  k.NextPage(view);
  k.Visit("stage_select_3");
  k.Tap("Canvas/UiTitleStage(Clone)/Line/ButtonCancel", 40);
  k.Tap("Canvas/UiTitle/ButtonStage");
  k.Tap("Canvas/UiTitleStage(Clone)/Line/Scroll View/Scroll Content/Page00/Button12");
  k.Visit("dialog_start");
  k.Tap("Canvas/DialogStart(Clone)/Line/ButtonCancel", 40);
  k.Tap("Canvas/UiTitleStage(Clone)/Line/ButtonCancel", 40);
  k.Tap("Canvas/UiTitle/ButtonDaily");
  k.Visit("dialog_daily");
  k.Tap("Canvas/DialogStart2(Clone)/Line/ButtonCancel", 40);

  k.Tap("Canvas/UiTitle/ButtonSetting");
  k.Visit("dialog_setting");
  const std::string setting = "Canvas/DialogSetting(Clone)/Line/";
  k.Tap(setting + "ButtonFaq");
  k.Visit("dialog_help");
  k.Tap("Canvas/DialogFaq(Clone)/Line/ButtonCancel", 40);
  k.Tap(setting + "ButtonLicense");
  k.Visit("dialog_license");
  k.Tap("Canvas/DialogLicense(Clone)/Line/ButtonCancel", 40);
  k.Tap(setting + "ButtonMigrate");
  if (Object* entry = w.FindByPath("Canvas/DialogMigrate(Clone)/Line/InputField"))
    entry->Get<InputField>()->SetText("neko22");
  k.Frames(2);
  k.Visit("dialog_migrate");
  k.Tap("Canvas/DialogMigrate(Clone)/Line/ButtonCancel", 40);
  k.Open("Canvas", "Prefabs/Ui/DialogMigrateError");
  k.Visit("dialog_migrate_error");
  k.Tap("Canvas/DialogMigrateError(Clone)/Line/ButtonOk", 40);
  Params::SetRestoreData("48213507", "neko22", "2024/03/03");
  k.Tap(setting + "ButtonMigrate");
  k.Visit("dialog_migrate_finish");
  k.Tap("Canvas/DialogMigrateFinish(Clone)/Line/ButtonOk", 40);
  k.Tap(setting + "ButtonRestore");
  if (Object* d = w.FindByPath("Canvas/DialogRestore(Clone)/Line")) {
    d->Find("InputField")->Get<InputField>()->SetText("48213507");
    d->Find("InputField2")->Get<InputField>()->SetText("neko22");
  }
  k.Frames(2);
  k.Visit("dialog_restore");
  for (int code : {0, 1, 2}) {
    Params::isRestoreError = code;
    k.Open("Canvas", "Prefabs/Ui/DialogRestoreError");
    k.Visit("dialog_restore_error_" + std::to_string(code));
    k.Tap("Canvas/DialogRestoreError(Clone)/Line/ButtonOk", 40);
  }
  k.Tap("Canvas/DialogRestore(Clone)/Line/ButtonCancel", 40);
  k.Open("Canvas", "Prefabs/Ui/DialogRestoreFinish");
  k.Visit("dialog_restore_finish");
  // Its OK would restore and start again: it goes without closing.
  if (Object* c = w.FindByPath("Canvas")) w.DestroyNow(c->LastChild());
  k.Open("Canvas", "Prefabs/Ui/DialogTimeOutError");
  k.Visit("dialog_time_out");
  k.Tap("Canvas/DialogTimeOutError(Clone)/Line/ButtonOk", 40);
  k.Tap("Canvas/DialogSetting(Clone)/Line/ButtonCancel", 40);

  // A later visit offers what is due: the video bonus and, switched on, the review bonus.
  Params::isVelquin = true;
  w.LoadSceneNow("Title");
  k.Frames(1);
  Localize::VelquinDatReviewBonus[static_cast<size_t>(Localize::L())] = 2;
  Localize::VelquinDatTwitterBonus[static_cast<size_t>(Localize::L())] = 2;
  k.Frames(120);
  k.Visit("title_bonus", cat);
  k.Tap("Canvas/UiTitleButtonPresentMovie(Clone)");
  k.Visit("dialog_present_movie");
  k.Tap("Canvas/DialogPresent(Clone)/Line/ButtonMovie");
  k.Visit("dialog_present_get");
  k.Tap("Canvas/DialogPresentGet(Clone)/Line/ButtonOk", 40);
  k.Tap("Canvas/UiTitleButtonPresent(Clone)");
  k.Visit("dialog_present_review");
  k.Tap("Canvas/DialogPresent(Clone)/Line/ButtonCancel", 40);
  Params::PresentConfirmType = Params::PresentType::Twitter;
  k.Open("Canvas", "Prefabs/Ui/DialogPresent");
  k.Visit("dialog_present_share");
  k.Tap("Canvas/DialogPresent(Clone)/Line/ButtonCancel", 40);
  k.Open("Canvas", "Prefabs/Ui/DialogReview");
  k.Visit("dialog_review");
  k.Tap("Canvas/DialogReview(Clone)/Line/ButtonCancel", 40);

  std::string error;
  EXPECT_TRUE(SavePng(PromotionBoard(), Params::VelquinAdFileName, &error)) << error;
  for (auto& m : Localize::VelquinAdMessage) m = "";
  Localize::VelquinAdMessage = {"新作「ニャンコ農園」配信中！",
                                "Our new game Kitty Farm is out now!", "新作《喵喵农场》上线啦！",
                                "新作《喵喵農場》上線囉！",
                                "¡Ya salió nuestro juego Granja Gatuna!"};
  k.Open("Canvas", "Prefabs/Ui/DialogOsusume");
  k.Visit("dialog_osusume");
  k.Tap("Canvas/DialogOsusume(Clone)/Line/ButtonCancel", 40);
}

void ShopTour(World& w, Walker& k) {
  w.LoadSceneNow("Shop");
  k.Frames(1);
  SomeWayIn();
  w.LoadSceneNow("Shop");
  k.Frames(90);
  auto screen = [&] {
    return std::string(w.FindByPath("Canvas/UiShop") ? "Canvas/UiShop" : "Canvas/UiShop(Clone)");
  };
  k.Visit("shop");
  struct Page {
    const char* button;
    const char* page;
    bool pager;
  };
  for (const Page& p :
       {Page{"ButtonGlove", "UiShopGlove", true}, Page{"ButtonBoots", "UiShopBoots", true},
        Page{"ButtonNecklace", "UiShopNecklace", true}, Page{"ButtonCat", "UiShopCat", true},
        Page{"ButtonAttackPowerCount", "UiShopAttackPowerCount", false}}) {
    k.Tap(screen() + "/Page/" + p.button, 40);
    const std::string page = std::string("Canvas/") + p.page + "(Clone)";
    k.Visit(std::string("shop_") + p.page + (p.pager ? "_1" : ""));
    if (p.pager) {
      k.NextPage(page + "/Scroll View");
      k.Visit(std::string("shop_") + p.page + "_2");
    }
    k.Tap(page + "/ButtonCancel", 10);
  }

  auto top = [&] { return "Canvas2/" + w.FindByPath("Canvas2")->LastChild()->Name() + "/"; };
  // The dialogs of each item kind: a new item to buy, its question, its purchase, then an
  // owned item to equip, the item worn, and a purchase the coins do not reach.
  struct Kind {
    const char* name;
    const char* page;
    int owned;  // a button of page 1 with an owned item not worn
    int worn;   // and the one worn
  };
  for (const Kind& kind :
       {Kind{"glove", "UiShopGlove", 1, 2}, Kind{"boots", "UiShopBoots", 0, 0},
        Kind{"necklace", "UiShopNecklace", 1, 5}, Kind{"cat", "UiShopCat", 1, 4}}) {
    const std::string n = kind.name;
    k.Tap(screen() + "/Page/Button" + std::string(kind.page).substr(6), 40);
    const std::string items =
        std::string("Canvas/") + kind.page + "(Clone)/Scroll View/Scroll Content/Page00/";
    // The first item of the row not yet owned.
    int fresh = 0;
    for (int b = 1; b <= 8; ++b)
      if (Object* o = w.FindByPath(items + "Button" + std::to_string(b)))
        if (o->Find("TextPrice") && o->Get<Button>()->interactable) {
          fresh = b;
          break;
        }
    if (fresh) {
      k.Tap(items + "Button" + std::to_string(fresh));
      k.Visit("dialog_" + n + "_buy");
      k.Tap(top() + "Line/ButtonBuy");
      k.Visit("dialog_" + n + "_question");
      k.Tap(top() + "Line/ButtonYes");
      k.Visit("dialog_" + n + "_bought");
      k.Tap(top() + "Line/ButtonNo", 40);
    }
    if (kind.owned) {
      k.Tap(items + "Button" + std::to_string(kind.owned));
      k.Visit("dialog_" + n + "_equip");
      k.Close("Canvas2", "Line/ButtonCancel");
    }
    if (kind.worn) {
      k.Tap(items + "Button" + std::to_string(kind.worn));
      k.Visit("dialog_" + n + "_worn");
      k.Close("Canvas2", "Line/ButtonCancel");
    }
    if (n == "glove") {
      const int coins = Params::CoinCount;
      Params::SubCoinCount(coins);
      Params::CoinShowCount = Params::CoinCount;
      for (int b = 1; b <= 8; ++b)
        if (Object* o = w.FindByPath(items + "Button" + std::to_string(b)))
          if (o->Find("TextPrice") && o->Get<Button>()->interactable) {
            k.Tap(items + "Button" + std::to_string(b));
            k.Tap(top() + "Line/ButtonBuy");
            k.Visit("dialog_glove_no_coins");
            k.Close("Canvas2", "Line/ButtonOk");
            k.Close("Canvas2", "Line/ButtonCancel");
            break;
          }
      Params::AddCoinCount(coins);
      Params::CoinShowCount = Params::CoinCount;
    }
    k.Tap(std::string("Canvas/") + kind.page + "(Clone)/ButtonCancel", 10);
  }

  k.Tap(screen() + "/Page/ButtonAttackPowerCount", 40);
  k.Tap("Canvas/UiShopAttackPowerCount(Clone)/Page/Button4");
  k.Visit("dialog_pack_buy");
  k.Tap(top() + "Line/ButtonBuy");
  k.Visit("dialog_pack_question");
  k.Tap(top() + "Line/ButtonYes");
  k.Visit("dialog_pack_bought");
  k.Close("Canvas2", "Line/ButtonOk");
}

void BattleTour(World& w, Walker& k) {
  auto load = [&](bool video) {
    ScriptedAdMob::Install().load_succeeds = video;
    ScriptedAppLovin::Install().preload_succeeds = false;
    ScriptedVidmo::Install().ready = false;
    Params::StageNo = 3;
    World::SetTimeScale(1);  // the quit question before stopped time
    w.LoadSceneNow("Game");
    k.Frames(150);
  };
  auto game = [&]() -> UiGame* {
    Object* o = w.FindByName("UiGame");
    return o ? o->Get<UiGame>() : nullptr;
  };
  auto knock_out = [&] {
    if (Object* c = w.FindByName("Cat")) c->Get<Cat>()->DamageFlg = 1;
    k.Frames(150);
  };
  SomeWayIn();
  load(true);
  k.Visit("game");
  k.Open("CanvasGame", "Prefabs/Ui/GoText", 20);
  k.Visit("game_go");
  k.Frames(150);
  // The floating texts of a fight, fresh, about the cat.
  if (Object* c = w.FindByName("Cat")) {
    const vec3 at = c->transform().Position();
    if (auto* t = MakeFloatingText<ComboText>(TemplateRef{"Prefabs/Ui/ComboText"})) {
      t->ComboPosition = at + vec3(0, 2.4f, 0);
      t->ComboCount = 12;
    }
    if (auto* t = MakeFloatingText<CoinText>(TemplateRef{"Prefabs/Ui/CoinText"})) {
      t->CoinPosition = at + vec3(0, 1.2f, 0);
      t->CoinCount = "+30";
    }
    if (auto* t = MakeFloatingText<LockonText>(TemplateRef{"Prefabs/Ui/LockonText"}))
      t->Position = at + vec3(0, 3.6f, 0);
    if (auto* t = MakeFloatingText<UnlockText>(TemplateRef{"Prefabs/Ui/UnlockText"}))
      t->Position = at + vec3(0, -1, 0);
  }
  k.Frames(3);
  k.Visit("game_texts");
  k.Frames(120);
  if (UiGame* g = game()) g->OnClickPause();
  k.Frames(2);
  k.Visit("game_paused");
  if (UiGame* g = game()) g->OnClickPlay();
  k.Frames(2);
  k.Back(40);
  k.Visit("game_quit");
  k.Tap("CanvasGame/DialogAppQuit(Clone)/Line/ButtonNo", 40);
  if (UiGame* g = game()) g->OnClickPlay();  // the question left the game paused
  k.Frames(2);
  knock_out();
  k.Frames(60);
  k.Visit("game_continue");
  load(false);
  knock_out();
  k.Visit("game_over");
  load(false);
  if (UiGame* g = game()) g->OnStageClear();
  k.Frames(60);
  k.Visit("game_clear");
}

}  // namespace

const char* TourPartName(TourPart part) {
  switch (part) {
    case TourPart::Title:
      return "Title";
    case TourPart::Shop:
      return "Shop";
    case TourPart::Battle:
      return "Battle";
  }
  return "";
}

void Tour(World& world, TourPart part, const TourVisit& visit) {
  Settings::Set("network", "on");
  Clock::SetFixed(Clock::Make(2024, 3, 3, 10, 0));
  Prefs::DeleteAll();
  ScriptedAdMob::Install();
  ScriptedAppLovin::Install();
  ScriptedVidmo::Install();
  ScriptedShare::Install();
  Walker walker(world, visit);
  switch (part) {
    case TourPart::Title:
      TitleTour(world, walker);
      break;
    case TourPart::Shop:
      ShopTour(world, walker);
      break;
    case TourPart::Battle:
      BattleTour(world, walker);
      break;
  }
}

}  // namespace ps::test

/*
 * Fills the stage grid from Params::StageStatus once, when the window starts, and turns a click
 * into a stage number. A button's index is computed from its page and place while filling; a click
 * brings only the place, so OnClickStage adds the pager's current page. The number is stored in
 * Params before the start dialog is made. Closing is left to Dialog, whose state also stops late
 * clicks.
 */
#include "title/ui_title_stage.h"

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

namespace ps {
namespace {

const Color kDisabledBack(217 / 255.0f, 217 / 255.0f, 217 / 255.0f, 1);
const Color kClearedBack(0, 1, 203 / 255.0f, 1);

void SetButtonText(Object& button, const char* child, const std::string& value) {
  Object* o = button.Find(child);
  if (Text* t = o ? o->Get<Text>() : nullptr) t->text = value;
  else LogError("stage button '" + button.Path() + "' has no text " + child);
}

}  // namespace

void UiTitleStage::OnStart() {
  Canvas = world().FindByName("Canvas");
  Dialog::OnStart();
  if (Object* view = object().Find("Line/Scroll View"))
    PagingScrollViewController = view->Get<ps::PagingScrollViewController>();
  if (ps::PagingScrollViewController* pager = PagingScrollViewController.Get()) {
    // The pager takes the highest page index, here 2, not the page count.
    pager->SetPageMax(kPages - 1);
    pager->ShowPage();
    // The pager keeps this callback, so it holds a handle that turns null once the window is gone.
    pager->SetPageChangeCallback([h = Handle<UiTitleStage>(this)](int old_page, int new_page) {
      if (UiTitleStage* s = h.Get()) s->PageChangeCallback(old_page, new_page);
    });
  } else {
    LogError("stage select: no pager on Line/Scroll View");
  }
  for (int p = 0; p < kPages; ++p)
    for (int n = 1; n <= kButtonsPerPage; ++n) {
      const std::string path = Format("Line/Scroll View/Scroll Content/Page{0:D2}/Button{1}", p, n);
      // Object names count buttons from 1, stages from 0: Button5 on Page01 is stage 32 * 1 + 5 -
      // 1 = 36, labelled 37.
      if (Object* button = object().Find(path)) FillButton(*button, kButtonsPerPage * p + n - 1);
      else LogError("stage select: no button at '" + path + "'");
    }
}

void UiTitleStage::FillButton(Object& button, int stage) {
  const Params::StageStatusType status = Params::StageStatus[static_cast<size_t>(stage)];
  ps::Image* back = nullptr;
  if (Object* o = button.Find("Back")) back = o->Get<ps::Image>();
  if (status == Params::StageStatusType::Disable && back) back->color = kDisabledBack;
  if (status == Params::StageStatusType::Cleared && back) back->color = kClearedBack;
  SetButtonText(button, "TextStage", Localize::StageText[Localize::L()]);
  SetButtonText(button, "TextStageNo", std::to_string(stage + 1));
  SetButtonText(button, "TextCleared", status == Params::StageStatusType::Cleared ? "cleared" : "-");
  // A disabled stage's button is switched off here; OnClickStage does not look at the status
  // again.
  if (status == Params::StageStatusType::Disable)
    if (Button* click = button.Get<Button>()) click->SetEnabled(false);
}

void UiTitleStage::OnClickStage(int ButtonNo) {
  if (IsClosing()) return;
  const int page = PagingScrollViewController ? PagingScrollViewController->GetPage() : 0;
  // ButtonNo counts from 0, unlike the object names: 4 on page 1 gives 4 + 32 = 36.
  Params::TitleStageNo = ButtonNo + kButtonsPerPage * page;
  if (Object* copy = Instantiate("Prefabs/Ui/DialogStart", Canvas.Get())) LastCopy = copy;
  Play(&SoundController::SeClickPlay);
}

void UiTitleStage::OnClickCancel() {
  // When no close starts, the click sound is left out too.
  if (!StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

void UiTitleStage::PageChangeCallback(int, int) {}

void UiTitleStage::Describe(TypeBuilder<UiTitleStage>& t) {
  DescribeDialog(t);
  t.Method("OnClickStage", &UiTitleStage::OnClickStage)
      .Method("OnClickCancel", &UiTitleStage::OnClickCancel);
}

}  // namespace ps

#include "core/paging_scroll_view_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/scene/world.h"

namespace ps {
namespace {

// Halves go to the even neighbour.
int RoundHalfEven(float v) {
  float lower = std::floor(v);
  float diff = v - lower;
  int n = static_cast<int>(lower);
  if (diff > 0.5f) return n + 1;
  if (diff < 0.5f) return n;
  // 2.5 gives 2 and 3.5 gives 4; -0.5 has lower -1, which is odd, and gives 0.
  return n % 2 == 0 ? n : n + 1;
}

}  // namespace

// A failed lookup is not remembered, so the next call tries again.
Rect* ViewController::CachedRectangle() {
  if (!cachedRectangle) cachedRectangle = object().Get<Rect>();
  return cachedRectangle.Get();
}

ScrollRect* PagingScrollViewController::CachedScrollView() {
  if (!cachedScrollView) cachedScrollView = object().Get<ScrollRect>();
  return cachedScrollView.Get();
}

GridLayoutGroup* PagingScrollViewController::Grid() {
  ScrollRect* scroll = CachedScrollView();
  Rect* content = scroll ? scroll->content.Get() : nullptr;
  GridLayoutGroup* grid = content ? content->object().Get<GridLayoutGroup>() : nullptr;
  if (!grid) LogError("pager '" + object().Path() + "' has no scroll view content with a grid");
  return grid;
}

void PagingScrollViewController::OnStart() {
  // The wheel turns pages here; the scroll view's own wheel would move the content by a step.
  if (ScrollRect* scroll = CachedScrollView()) scroll->wheel_step = 0;
  // Sizes come from a layout; the first one may not have run yet.
  if (auto* ui = world().GetSystem<UiSystem>()) ui->Layout();
  UpdateView();
}

void PagingScrollViewController::OnFrame() {
  Rect* view = CachedRectangle();
  if (view && view->Size() != currentViewRect) UpdateView();
}

void PagingScrollViewController::OnLateFrame() {
  if (!isAnimating) return;
  ScrollRect* scroll = CachedScrollView();
  if (!scroll) {
    isAnimating = false;
    return;
  }
  const auto elapsed = static_cast<float>(world().Time() - settle_start_);
  // The small tolerance keeps rounding from costing an extra frame; the last step sets
  // destPosition itself, not a curve value.
  if (elapsed + 1e-6f < animationCurve.Keys().back().time) {
    scroll->SetContentPosition(initialPosition +
                               (destPosition - initialPosition) * animationCurve.Evaluate(elapsed));
  } else {
    scroll->SetContentPosition(destPosition);
    isAnimating = false;
  }
}

// Otherwise OnLateFrame would keep pulling the content away from the pointer.
void PagingScrollViewController::OnBeginDrag(const PointerEvent&) { isAnimating = false; }

void PagingScrollViewController::OnEndDrag(const PointerEvent& e) {
  ScrollRect* scroll = CachedScrollView();
  GridLayoutGroup* grid = Grid();
  if (!scroll || !grid) return;
  scroll->StopMovement();
  const float w = grid->cell_size.x + grid->spacing.x;
  vec2 position = scroll->ContentPosition();
  int page = w != 0 ? RoundHalfEven(position.x / -w) : 0;
  if (page == prevPageIndex && std::abs(e.delta.x) >= 4) {
    position.x += e.delta.x;
    scroll->SetContentPosition(position);
    page += e.delta.x < 0 ? 1 : -1;
  }
  SettleOn(page, position);
}

void PagingScrollViewController::OnScroll(const PointerEvent& e) {
  ScrollRect* scroll = CachedScrollView();
  if (!scroll || !Grid() || e.wheel == 0 || scroll->Dragging()) return;
  scroll->StopMovement();
  // A notch away from the user goes a page back, towards the user a page on.
  SettleOn(prevPageIndex - e.wheel, scroll->ContentPosition());
}

void PagingScrollViewController::SettleOn(int page, const vec2& position) {
  GridLayoutGroup* grid = Grid();
  const float w = grid->cell_size.x + grid->spacing.x;
  page = std::clamp(page, 0, std::max(0, grid->object().ChildCount() - 1));
  prevPageIndex = page;

  destPosition = vec2(-w * static_cast<float>(page), position.y);
  initialPosition = position;
  // Key times count from the settle's start: absolute game times lose precision as floats.
  settle_start_ = world().Time();
  animationCurve = AnimationCurve({{0, 0, key1InTangent, key1OutTangent},
                                   {animationDuration, 1, key2InTangent, key2OutTangent}});
  isAnimating = true;

  // Pages beyond PageMax are shown but do not count.
  if (page > PageMax) return;
  if (page != Page && PageChangeCallback) PageChangeCallback(Page, page);
  Page = page;
  ShowPage();
}

// Page and PageMax are zero-based indexes, so Page 2 with PageMax 4 reads "3/5". Missing label or
// arrow objects are skipped.
void PagingScrollViewController::ShowPage() {
  Object* parent = object().Parent();
  if (!parent) return;
  if (Object* label = parent->Find("IconPage/TextNo")) {
    if (Text* text = label->Get<Text>())
      text->text = std::to_string(Page + 1) + "/" + std::to_string(PageMax + 1);
  }
  if (Object* left = parent->Find("IconLeft")) left->SetActive(Page != 0);
  if (Object* right = parent->Find("IconRight")) right->SetActive(Page != PageMax);
}

void PagingScrollViewController::UpdateView() {
  Rect* view = CachedRectangle();
  GridLayoutGroup* grid = Grid();
  if (!view || !grid) return;
  currentViewRect = view->Size();
  // Half the space left beside a cell goes on each side: a view of 640 and a cell of 300 give 170.
  const auto x = static_cast<float>(RoundHalfEven((currentViewRect.x - grid->cell_size.x) * 0.5f));
  const auto y = static_cast<float>(RoundHalfEven((currentViewRect.y - grid->cell_size.y) * 0.5f));
  grid->padding = vec4(x, x, y, y);
}

void PagingScrollViewController::Describe(TypeBuilder<PagingScrollViewController>& t) {
  t.Base<ViewController>()
      .Field("animationDuration", &PagingScrollViewController::animationDuration)
      .Field("key1InTangent", &PagingScrollViewController::key1InTangent)
      .Field("key1OutTangent", &PagingScrollViewController::key1OutTangent)
      .Field("key2InTangent", &PagingScrollViewController::key2InTangent)
      .Field("key2OutTangent", &PagingScrollViewController::key2OutTangent)
      .Field("Page", &PagingScrollViewController::Page)
      .Field("PageMax", &PagingScrollViewController::PageMax)
      .Method("ShowPage", &PagingScrollViewController::ShowPage)
      .Method("SetPageMax", &PagingScrollViewController::SetPageMax);
}

}  // namespace ps

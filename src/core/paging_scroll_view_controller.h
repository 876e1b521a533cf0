#pragma once
// A horizontal scroll view turned into a pager: free dragging, a settle on one page when the
// finger lifts (a quick flick moves one page on), a "page/count" label, arrows towards more
// pages and a callback on every change of page.
#include <functional>
#include <string>

#include "platform/base/curve.h"
#include "platform/base/math.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"
#include "platform/ui/ui.h"

namespace ps {

// Caches the rectangle of its own object.
class ViewController : public Component {
 public:
  Handle<Rect> cachedRectangle;
  Rect* CachedRectangle();
  virtual std::string Title() const { return ""; }
  virtual void SetTitle(const std::string&) {}
};

// Expects: a ScrollRect on its object whose content carries a GridLayoutGroup with one child
// per page; on its parent a Text at "IconPage/TextNo" and the objects "IconLeft", "IconRight".
class PagingScrollViewController : public ViewController, public DragHandler, public ScrollHandler {
 public:
  using onComplete = std::function<void(int PageOld, int PageNew)>;

  float animationDuration = 0.3f;
  float key1InTangent = 0;
  float key1OutTangent = 0.1f;
  float key2InTangent = 0;
  float key2OutTangent = 0;
  Handle<ScrollRect> cachedScrollView;
  int Page = 0;
  int PageMax = 1;
  onComplete PageChangeCallback;
  bool isAnimating = false;
  vec2 destPosition{0};
  vec2 initialPosition{0};
  AnimationCurve animationCurve;
  int prevPageIndex = 0;
  vec2 currentViewRect{0};  // the view's size when the padding was last computed

  ScrollRect* CachedScrollView();
  void SetPageMax(int max) { PageMax = max; }
  int GetPage() const { return Page; }
  void SetPageChangeCallback(onComplete Callback) { PageChangeCallback = std::move(Callback); }
  // The label and the arrows for the current page.
  void ShowPage();
  // Pads the grid so that a page cell stands in the middle of the view.
  void UpdateView();

  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  // A wheel notch settles one page back (away from the user) or on, as a flick does.
  void OnScroll(const PointerEvent& e) override;

  static void Describe(TypeBuilder<PagingScrollViewController>& t);

 private:
  GridLayoutGroup* Grid();
  // From `position`, the settle on `page` (clamped to the grid's pages); the page counts
  // when it is not beyond PageMax.
  void SettleOn(int page, const vec2& position);
  double settle_start_ = 0;  // game time of the curve's first key
};

}  // namespace ps

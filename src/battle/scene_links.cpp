/*
 * Finds the battle camera and places interface elements over world points. A point goes from the
 * world to the screen, to canvas units, to the parent's own space and last to an anchored
 * position.
 */
#include "battle/scene_links.h"

#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace ps {

Camera* BattleCamera(std::string_view who) {
  return FindOnObject<Camera>(kBattleCamera, who);
}

bool PlaceOverWorldPoint(Rect& rect, const Camera* camera, const vec3& world, float rise) {
  Object* parent = rect.object().Parent();
  Canvas* canvas = rect.object().GetInParent<Canvas>();
  if (!camera || !parent || !canvas) return false;
  vec2 point = canvas->ScreenToCanvas(vec2(camera->WorldToScreenPoint(world))) + vec2(0, rise);
  // The parent's rectangle in its own space: the canvas spans (0, 0) to its size.
  vec2 pmin(0), pmax = canvas->Size();
  if (parent->Get<Canvas>() != canvas) {
    Rect* pr = parent->Get<Rect>();
    vec2 local;
    if (!pr || !pr->ScreenToLocal(canvas->CanvasToScreen(point), local)) return false;
    point = local;
    pmin = pr->LocalMin();
    pmax = pr->LocalMax();
  }
  const vec2 amin = pmin + (pmax - pmin) * rect.anchor_min;
  const vec2 amax = pmin + (pmax - pmin) * rect.anchor_max;
  // Anchored positions count from the pivot's spot between the anchors: with both anchors at 0.5
  // on a 1280 x 720 canvas, the point (700, 400) becomes (60, 40).
  rect.SetAnchoredPosition(point - (amin + (amax - amin) * rect.pivot));
  return true;
}

}  // namespace ps

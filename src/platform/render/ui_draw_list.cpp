/*
 * Keeps one process-wide callback that fills the UI draw list, and runs it on an emptied list.
 */
#include "platform/render/ui_draw_list.h"

namespace ps {
namespace {
UiDrawSource& Slot() {
  static UiDrawSource s;
  return s;
}
}  // namespace

void SetUiDrawSource(UiDrawSource source) { Slot() = std::move(source); }

void CollectUiDraw(World& world, UiDrawList& out) {
  out.Clear();
  if (Slot()) Slot()(world, out);
}

}  // namespace ps

#pragma once
// Looks over the screen a world shows, as its last layout placed it, for what a player would
// find wrong with it:
//   - something a player needs (a label, a button, a model, a picture) reaches out of the
//     window, or is cut by the scroll view it lies in;
//   - a label is covered by another label, by a picture or model drawn over it, or spills
//     over the edge of the face or panel it stands on;
//   - a model's face (a cat's head, an item) is covered by something drawn over it;
//   - two buttons overlap, also a button of a dialog over one that shows dimmed beneath it;
//   - a label reads at a contrast below 4.5:1 against its outline, or without one against
//     what lies behind it (where that is the 3D scene, which may be any colour, only an
//     outline or an opaque backing makes it read).
// What lies beneath a dialog's window-wide backdrop counts only where it shows through it.
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/world.h"

namespace ps::test {

struct LayoutAuditOptions {
  // Objects of the 3D scene whose faces the UI must leave free (by scene path).
  std::vector<std::string> featured;
  double min_contrast = 4.5;
};

// One line per fault, naming the objects by path; empty when the screen is sound.
std::vector<std::string> AuditLayout(World& world, const LayoutAuditOptions& options = {});

// The contrast ratio of two opaque colours (1 to 21), by their relative luminances.
double ContrastRatio(const Color& a, const Color& b);

}  // namespace ps::test

#pragma once
// The plain walking mouse (templates "Prefabs/Enemy/MouseZacoS", "...M", "...L"): it pops up
// where its wave puts it, walks at the cat from 0.8 s on, and takes the cat's hits: each one
// spins it for 1 s, knocked up and away; the last one leaves a coin and takes it out of the
// stage's targets. Its body hurts the cat on touch except while it spins.
#include "enemies/walker.h"

namespace ps {

class MouseZaco : public Walker {
 public:
  MouseZaco();
  void OnStart() override;
  void OnFrame() override;
  static void Describe(TypeBuilder<MouseZaco>& t);
};

}  // namespace ps

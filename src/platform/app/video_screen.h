#pragma once
// The desktop stand-in for a rewarded video: a full-screen panel that "plays" for a few
// seconds of real time and has a close button; closing early counts as not watched.
#include <functional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/routine.h"

namespace ps {

class VideoScreen : public Component {
 public:
  std::function<void(bool watched)> done;
  double seconds = 5;

  void Play();
  void Close() { Finish(false); }
  bool Finished() const { return finished_; }

  // Builds the panel at the top of every canvas and starts it.
  static VideoScreen* Show(World& world, const std::string& network, std::function<void(bool)> done);
  // Shows the panel for every rewarded video of this process (desktop runs).
  static void InstallAsPresenter();

 private:
  Routine Run();
  void Finish(bool watched);
  bool finished_ = false;
};

}  // namespace ps

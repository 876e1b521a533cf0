#pragma once
// Pictures from outside (downloads, the data folder) are decoded, and written back as PNG, on
// a worker thread of their own, so a large or hostile picture never holds up a frame. The
// frame loop hands each finished task over to its issuer at the start of a frame, as the HTTP
// service does with its requests.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/texture.h"
#include "platform/scene/routine.h"
#include "platform/scene/world.h"

namespace ps {

// A picture task as its issuer sees it; only the frame loop's thread touches it.
class PictureTask {
 public:
  bool Finished() const { return finished_; }
  bool Succeeded() const { return finished_ && error_.empty(); }
  // Why the picture was dropped (does not decode, over a cap, not written); empty otherwise.
  const std::string& Error() const { return error_; }
  // The decoded picture once the task has succeeded.
  const TexturePtr& Picture() const { return picture_; }

 private:
  friend class Pictures;
  bool finished_ = false;
  std::string error_;
  TexturePtr picture_;
};
using PictureTaskPtr = std::shared_ptr<PictureTask>;

class Pictures : public System {
 public:
  explicit Pictures(World& world);
  // Waits for the task at hand; tasks not yet begun end with an error.
  ~Pictures() override;

  // The service of the current world.
  static Pictures& Current();

  // Decodes `bytes` within `limits`; with a `png_path` the picture is also written there as
  // PNG (atomically, readable by everyone; a relative path is in the data folder). A task
  // whose issuer lets go of it before it is handed over is dropped and writes nothing.
  PictureTaskPtr Decode(std::string bytes, const PictureLimits& limits = {},
                        std::string png_path = {});
  // Reads and decodes a picture file (a relative path is in the data folder).
  PictureTaskPtr LoadFile(std::string path, const PictureLimits& limits = {});

  // Tasks not yet handed over.
  std::size_t ActiveCount() const { return jobs_.size(); }

  void Input(World&) override;

 private:
  struct Job;
  PictureTaskPtr Queue(std::shared_ptr<Job> job);
  void Run();

  std::vector<std::shared_ptr<Job>> jobs_;  // frame loop's thread only
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Job>> queue_;  // under mutex_
  bool stopping_ = false;                   // under mutex_
  std::thread worker_;
};

// Routine wait: ends at the first frame at which the task has been handed over.
WaitAwaiter WaitPicture(PictureTaskPtr task);

}  // namespace ps

#pragma once
#include <functional>
#include <memory>
#include <string>

namespace ps {

enum class ShareResult { Done = 0, Cancelled = 1 };

// Posts a text, with a PNG picture when picture_path is not empty, to a target the player
// picks. The desktop one puts the text on the clipboard (the picture stays where it is) and
// reports Done, or Cancelled when there is no clipboard (no video subsystem).
class Share {
 public:
  virtual ~Share() = default;
  static Share& Get();
  static void Install(std::unique_ptr<Share> service);
  // `done` may be empty.
  virtual void Post(const std::string& text, const std::string& picture_path,
                    std::function<void(ShareResult)> done) = 0;
};

}  // namespace ps

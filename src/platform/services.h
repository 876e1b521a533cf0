#pragma once
#include <functional>
#include <memory>
#include <string>

namespace ps {

// Results of outside services (video networks, share) reach the game on the main thread:
// queued here, they run in the Input phase of the next frame, in the order posted.
void PostServiceResult(std::function<void()> result);
// Drops what is queued (tests).
void ClearServiceResults();

// Each service below has one instance per process: the desktop one unless a test
// installed another. Install(nullptr) puts the desktop one back; so does ResetStatics.

namespace detail {
// The installed instance of service T, Desktop until replaced.
template <typename T, typename Desktop>
std::unique_ptr<T>& ServiceSlot() {
  static std::unique_ptr<T> s = std::make_unique<Desktop>();
  return s;
}
template <typename T, typename Desktop>
void InstallService(std::unique_ptr<T> service) {
  ServiceSlot<T, Desktop>() = service ? std::move(service) : std::make_unique<Desktop>();
}
}  // namespace detail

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

// Select-content events. The desktop one appends JSON lines to "analytics.log" in the data
// folder: {"event":"select_content","content_type":...,"item_name":...,"value":...,"time":...}.
class Analytics {
 public:
  virtual ~Analytics() = default;
  static Analytics& Get();
  static void Install(std::unique_ptr<Analytics> service);
  virtual void LogSelectContent(const std::string& content_type, const std::string& item_name,
                                long long value) = 0;
};

}  // namespace ps

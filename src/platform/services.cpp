/*
 * Provides desktop sharing and analytics, plus the queue that brings results back to the game. The
 * desktop Post never calls its callback itself: it queues a closure, which the system's Input step
 * runs later. Analytics writes straight to disk and queues nothing. The queue takes no lock, so
 * posting and draining belong on one thread.
 */
#include "platform/services.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "platform/assets.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/world.h"

namespace ps {
namespace {

std::vector<std::function<void()>>& Queue() {
  static std::vector<std::function<void()>> q;
  return q;
}

class ServiceResultSystem : public System {
 public:
  explicit ServiceResultSystem(World&) {}
  void Input(World&) override {
    // What a result posts waits for the next frame.
    std::vector<std::function<void()>> now;
    // Swapping leaves the shared queue empty before anything runs, so a result that posts cannot
    // reallocate the vector being looped over. With A and B queued and A posting C, this pass runs
    // A and B and leaves C.
    now.swap(Queue());
    for (auto& result : now) result();
  }
  int Order() const override { return -100; }
};
PS_SYSTEM(ServiceResultSystem)

class DesktopShare : public Share {
 public:
  void Post(const std::string& text, const std::string&, std::function<void(ShareResult)> done) override {
    // The video check comes first and short-circuits the clipboard call. SDL returns 0 on success.
    bool copied = SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
    if (!copied) LogInfo("share: no clipboard to copy the text to");
    ShareResult result = copied ? ShareResult::Done : ShareResult::Cancelled;
    // An empty std::function throws when called, so it is never queued.
    if (done) PostServiceResult([done = std::move(done), result] { done(result); });
  }
};

class DesktopAnalytics : public Analytics {
 public:
  void LogSelectContent(const std::string& content_type, const std::string& item_name,
                        long long value) override {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
    Json line = {{"event", "select_content"}, {"content_type", content_type},
                 {"item_name", item_name},    {"value", value},
                 {"time", stamp}};
    // Invalid UTF-8 is replaced instead of making dump throw.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string path = Files::Path("analytics.log");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // One write call per line, so lines never interleave.
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      LogWarning("analytics: cannot append to '" + path + "'");
    if (fd >= 0) ::close(fd);
  }
};

// Initialising this constant is what registers the reset hook; its value carries nothing.
const bool reset_registered = [] {
  RegisterStaticReset([] {
    ClearServiceResults();
    Share::Install(nullptr);
    Analytics::Install(nullptr);
  });
  return true;
}();

}  // namespace

void PostServiceResult(std::function<void()> result) { Queue().push_back(std::move(result)); }
void ClearServiceResults() { Queue().clear(); }

Share& Share::Get() { return *detail::ServiceSlot<Share, DesktopShare>(); }
void Share::Install(std::unique_ptr<Share> s) {
  detail::InstallService<Share, DesktopShare>(std::move(s));
}

Analytics& Analytics::Get() { return *detail::ServiceSlot<Analytics, DesktopAnalytics>(); }
void Analytics::Install(std::unique_ptr<Analytics> s) {
  detail::InstallService<Analytics, DesktopAnalytics>(std::move(s));
}

}  // namespace ps

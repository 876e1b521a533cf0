/*
 * Shares text by copying it to the clipboard and queues the outcome for the caller, so the
 * callback runs after Post has returned.
 */
#include "platform/services/share.h"

#include <SDL.h>

#include "platform/base/log.h"
#include "platform/services/results.h"

namespace ps {
namespace {

class DesktopShare : public Share {
 public:
  void Post(const std::string& text, const std::string&,
            std::function<void(ShareResult)> done) override {
    bool copied = SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
    if (!copied) LogInfo("share: no clipboard to copy the text to");
    ShareResult result = copied ? ShareResult::Done : ShareResult::Cancelled;
    // The callback is moved into the closure, so it outlives this call.
    if (done) PostServiceResult([done = std::move(done), result] { done(result); });
  }
};

}  // namespace

// Install destroys the previous instance, so a reference from here must not be kept across it.
Share& Share::Get() { return *detail::ServiceSlot<Share, DesktopShare>(); }
void Share::Install(std::unique_ptr<Share> s) {
  detail::InstallService<Share, DesktopShare>(std::move(s));
}

}  // namespace ps

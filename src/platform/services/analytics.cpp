#include "platform/services/analytics.h"

#include <ctime>

#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/scene/json.h"
#include "platform/services/results.h"

namespace ps {
namespace {

class DesktopAnalytics : public Analytics {
 public:
  void LogSelectContent(const std::string& content_type, const std::string& item_name,
                        long long value) override {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
    Json line = {{"event", "select_content"},
                 {"content_type", content_type},
                 {"item_name", item_name},
                 {"value", value},
                 {"time", stamp}};
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    if (std::string error; !Files::Append("analytics.log", text, &error))
      LogWarning("analytics: event skipped: " + error);
  }
};

}  // namespace

Analytics& Analytics::Get() { return *detail::ServiceSlot<Analytics, DesktopAnalytics>(); }
void Analytics::Install(std::unique_ptr<Analytics> s) {
  detail::InstallService<Analytics, DesktopAnalytics>(std::move(s));
}

}  // namespace ps

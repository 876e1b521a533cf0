#pragma once
#include <memory>
#include <string>

namespace ps {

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

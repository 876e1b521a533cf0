#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/world.h"

namespace ps {

// What the game asks of the system it runs on.
class Device {
 public:
  // The setting "language" when set, else the first non-empty of LANGUAGE (its first
  // entry), LC_ALL, LC_MESSAGES, LANG, as a tag (see LanguageTag).
  static std::string Language();
  // "ja_JP.UTF-8" -> "ja", "pt_BR" -> "pt", "zh_TW"/"zh_HK"/"zh_MO"/"zh-Hant" -> "zh-Hant",
  // other "zh" -> "zh-Hans"; "C", "POSIX", empty or malformed -> "en".
  static std::string LanguageTag(std::string_view locale);

  // Whether a network interface other than loopback is up; the setting "network" ("on",
  // "off") decides instead when it is not "auto". Never blocks.
  static bool NetworkReachable();

  // Opens a web or store link without a shell: the link is the one argument of xdg-open.
  // Only http, https and market links; market://details?id=ID and market://search?q=TEXT
  // open the web store of the setting "store_web_base" (TEXT is plain text, encoded here).
  // Anything else (also control characters, spaces in a web link) is refused, logged,
  // starts nothing and returns false. With the setting "open_url" = "record" the links are
  // only remembered (OpenedUrls) instead.
  static bool OpenUrl(std::string_view url);
  static const std::vector<std::string>& OpenedUrls();
  static void ClearOpenedUrls();

  // Ends the program after this frame.
  static void Quit();
  // We show no splash screen.
  static bool IsShowingSplashScreen() { return false; }
  static void DebugLog(std::string_view text);
};

// Reaps the link openers that have ended, at the end of each frame.
class DeviceSystem : public System {
 public:
  explicit DeviceSystem(World&) {}
  void EndFrame(World&) override;
};

}  // namespace ps

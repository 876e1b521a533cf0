/*
 * Answers what the game asks of a desktop system: language, network state, opening links and
 * quitting. Settings are consulted first and can override the language and network answers or turn
 * link opening into recording. Opening a link starts a child process whose pid is kept in a shared
 * list, and that list is swept before each new start and at frame end. The two lists here are
 * unlocked statics, so calls that touch them belong on one thread.
 */
#include "platform/services/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include "platform/base/log.h"
#include "platform/io/settings.h"
#include "platform/net/http.h"
#include "platform/scene/reflect.h"
#include "platform/scene/world.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so the opener
// inherits our environment.
extern char** environ;

namespace ps {
namespace {

std::vector<std::string>& Recorded() {
  static std::vector<std::string> urls;
  return urls;
}
// Children started by OpenUrl and not yet reaped.
std::vector<pid_t>& Openers() {
  static std::vector<pid_t> pids;
  return pids;
}

// Plain ASCII tests, so the result does not depend on the C locale and bytes above 0x7f are never
// letters.
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(char c) { return IsAlpha(c) || (c >= '0' && c <= '9'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string LowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// The web page for a store link, or empty when it is not one we know.
std::string WebStorePage(std::string_view rest) {
  std::string base = Settings::Get("store_web_base");
  constexpr std::string_view kDetails = "//details?id=", kSearch = "//search?q=";
  if (rest.starts_with(kDetails)) {
    std::string_view id = rest.substr(kDetails.size());
    bool ok = !id.empty();
    // The id goes into the address unescaped, so only these characters pass: "a.b_1" is accepted,
    // "a&x=1" is refused because of '&' and '='.
    for (char c : id) ok = ok && (IsAlnum(c) || c == '.' || c == '_');
    return ok ? base + "details?id=" + std::string(id) : std::string();
  }
  if (rest.starts_with(kSearch) && rest.size() > kSearch.size())
    return base + "search?q=" + Http::Escape(rest.substr(kSearch.size()));
  return {};
}

void ReapOpeners() {
  std::erase_if(Openers(), [](pid_t pid) {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs, its pid once reaped and -1 when there is
    // nothing to wait for. Both nonzero cases drop the entry, as a reaped pid may be reused by the
    // system.
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

}  // namespace

std::string Device::LanguageTag(std::string_view locale) {
  // Cuts the encoding and modifier. With neither present the search gives npos and substr keeps
  // the whole string.
  std::string_view s = locale.substr(0, locale.find_first_of(".@"));
  if (s.empty() || s == "C" || s == "POSIX") return "en";
  size_t sep = s.find_first_of("_-");
  std::string lang = LowerCopy(s.substr(0, sep));
  if (lang.size() < 2 || lang.size() > 3) return "en";
  for (char c : lang)
    if (!IsAlpha(c)) return "en";
  if (lang != "zh") return lang;
  // Chinese: the script decides, else the region.
  std::string rest = sep == std::string_view::npos ? "" : LowerCopy(s.substr(sep + 1));
  // The first subtag that matches wins: "zh_Hans_HK" stops at "hans" and gives zh-Hans, while
  // "zh_HK" gives zh-Hant. "zh_CN" matches nothing and falls through to the default.
  for (size_t start = 0; start <= rest.size();) {
    size_t end = rest.find_first_of("_-", start);
    std::string part =
        rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "hant" || part == "tw" || part == "hk" || part == "mo") return "zh-Hant";
    if (part == "hans") return "zh-Hans";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "zh-Hans";
}

std::string Device::Language() {
  std::string over = Settings::Get("language");
  if (!over.empty()) return LanguageTag(over);
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    std::string_view value = v;
    if (std::string_view(name) == "LANGUAGE") {
      // A list "ja:en": the first entry that is not empty.
      size_t start = value.find_first_not_of(':');
      if (start == std::string_view::npos) continue;
      // For "ja:en" start is 0 and the next colon is at 2, giving "ja". Without a further colon
      // the count is huge and substr clamps it to the end.
      value = value.substr(start, value.find(':', start) - start);
    }
    // The first variable with a value decides, even if malformed: LANG is not tried after a bad
    // LC_ALL.
    return LanguageTag(value);
  }
  return "en";
}

bool Device::NetworkReachable() {
  std::string forced = Settings::Get("network");
  if (forced == "on") return true;
  if (forced == "off") return false;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    // getifaddrs may list an interface with no address, so the pointer is tested before its family
    // is read.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
    if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
    up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  ::freeifaddrs(list);
  return up;
}

bool Device::OpenUrl(std::string_view url) {
  // The query is not logged (it is not ours to show), nor control characters.
  std::string shown(url.substr(0, url.find('?')));
  bool control = false;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  // Scans the whole link, query included, although the logged text stops at '?'.
  for (unsigned char c : url) control = control || c < 0x20 || c == 0x7f;
  size_t colon = url.find(':');
  std::string scheme = colon == std::string_view::npos ? "" : LowerCopy(url.substr(0, colon));
  std::string target;
  if (control) {
    LogError("link '" + shown + "' refused: it holds control characters");
    return false;
  } else if ((scheme == "http" || scheme == "https") && url.substr(colon + 1).starts_with("//") &&
             url.size() > colon + 3 && url.find(' ') == std::string_view::npos) {
    target = std::string(url);
  } else if (scheme == "market") {
    // The search text is plain text: it is encoded here.
    target = WebStorePage(url.substr(colon + 1));
    if (target.empty()) {
      LogError("store link '" + shown + "' refused: not a details or search link");
      return false;
    }
  } else {
    LogError("link '" + shown + "' refused: only http, https and market links are opened");
    return false;
  }
  // Comes after the checks, so recording refuses the same links as opening. A market link is
  // stored as its web page.
  if (Settings::Get("open_url") == "record") {
    Recorded().push_back(target);
    return true;
  }
  ReapOpeners();
  const char* opener = "xdg-open";
  char* argv[] = {const_cast<char*>(opener), target.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, hence strerror(rc) and not errno. Zero means
  // only that the child started; its exit status is later discarded.
  int rc = ::posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
  if (rc != 0) {
    LogError(std::string("cannot start xdg-open to open a link: ") + std::strerror(rc));
    return false;
  }
  Openers().push_back(pid);
  return true;
}

void DeviceSystem::EndFrame(World&) { ReapOpeners(); }

// This is the live list, so a held reference sees later links and clearing.
const std::vector<std::string>& Device::OpenedUrls() { return Recorded(); }
void Device::ClearOpenedUrls() { Recorded().clear(); }

void Device::Quit() {
  if (World* w = World::Current()) w->Quit();
}

void Device::DebugLog(std::string_view text) { LogDebug(text); }

}  // namespace ps

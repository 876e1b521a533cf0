/*
 * Runs GET and POST requests side by side on one libcurl multi handle, without blocking the
 * caller. Start queues a Transfer and returns the shared request at once; each Input call moves
 * the queued transfers on and hands the completed ones to Finish, which fills in the request and
 * destroys the Transfer. Callers poll the request or await WaitRequest, then read its error text
 * to learn of a failure. Requests make no progress unless Input keeps being called.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <cctype>

#include "platform/base/log.h"
#include "platform/io/settings.h"
#include "platform/scene/reflect.h"
#include "platform/scene/registry.h"

#ifndef PS_VERSION
// Has to be a string literal, because kUserAgent joins it at compile time; this fallback gives
// "PawStrike/0".
#define PS_VERSION "0"
#endif

namespace ps {

namespace {

// Has to match a name in the settings table, or --server would only log an error and ServerUrl
// would get an empty base.
constexpr const char* kServerBase = "server_base";
constexpr long kConnectTimeoutSeconds = 10;
// Covers the whole transfer, connecting included. Both limits are long because curl_easy_setopt is
// variadic and reads a long for these options; nothing would convert an int.
constexpr long kTotalTimeoutSeconds = 60;
constexpr const char* kUserAgent = "PawStrike/" PS_VERSION;

}  // namespace

void AddHttpOptions(Registry& r) {
  r.AddOption({"--server", "URL", "use URL as the maker's web server (http:// or https://)",
               [](const std::string& v, std::string* error) {
                 // Judged here so that a bad address stops at the option itself, before it is
                 // stored.
                 if (!Settings::IsHttpAddress(v)) {
                   *error = "--server takes an http:// or https:// address";
                   return false;
                 }
                 Settings::Set(kServerBase, v);
                 return true;
               }});
}

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, hence the cast through unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The charset parameter of a Content-Type, lower case; empty when none.
std::string CharsetOf(std::string_view content_type) {
  size_t start = content_type.find(';');
  while (start != std::string_view::npos) {
    size_t end = content_type.find(';', start + 1);
    // On the last parameter `end` is npos and the length is huge, which substr cuts to what is
    // left. For `text/html; charset="UTF-8"`, start is 9, the parameter is `charset="UTF-8"` and
    // the result "utf-8".
    std::string_view param = Trim(content_type.substr(start + 1, end - start - 1));
    if (size_t eq = param.find('=');
        eq != std::string_view::npos && Lower(Trim(param.substr(0, eq))) == "charset") {
      std::string_view value = Trim(param.substr(eq + 1));
      // The size test keeps a lone quote from counting as both the opening and the closing one.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      return Lower(value);
    }
    start = end;
  }
  return {};
}

// Writes one to three bytes, enough for codes up to 0xFFFF; DecodeText passes 0xFFFD at most. 0xE9
// takes the middle branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Scheme, host and port only: paths may carry transfer ids, queries anything, and a user
// name and password before the host are nobody's business either.
std::string Origin(std::string_view url) {
  size_t scheme = url.find("://");
  size_t host_start = scheme == std::string_view::npos ? 0 : scheme + 3;
  size_t end = std::min(url.find_first_of("/?#", host_start), url.size());
  std::string_view authority = url.substr(host_start, end - host_start);
  if (size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  return std::string(url.substr(0, host_start)) + std::string(authority);
}

}  // namespace

// ---- Request ----

std::string HttpRequest::Text() const { return Http::DecodeText(body_, content_type_); }

// ---- Service ----

struct Http::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpRequestPtr request;
  std::string body;
  std::size_t max_body = kHttpTextLimit;
  // Tells an abort by Write from other failures, since libcurl reports it only as a general write
  // error.
  bool over_cap = false;
  char error[CURL_ERROR_SIZE] = {};

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Tested before appending, so the body never grows past the limit. With a limit of 100 and 90
    // bytes held, a chunk of 10 fits and one of 20 aborts.
    if (t->body.size() + n > t->max_body) {
      t->over_cap = true;
      return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
  }

  ~Transfer() {
    // The easy handle goes first because libcurl uses the header list without copying it. By now
    // the handle must be out of the multi handle.
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

Http::Http(World&) {
  // Global setup runs once per process, however many Http objects are made.
  static const bool curl_ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!curl_ready) LogError("http: libcurl failed to initialise");
  multi_ = curl_multi_init();
}

Http::~Http() {
  // Requests outlive the service through their shared pointers, so each is marked finished with an
  // error; otherwise a waiter would wait forever. Handles leave the multi before clear() destroys
  // them.
  for (auto& t : active_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    t->request->finished_ = true;
    t->request->error_ = "request cancelled: the HTTP service stopped";
  }
  active_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

Http& Http::Current() {
  World* w = World::Current();
  assert(w && w->GetSystem<Http>());
  return *w->GetSystem<Http>();
}

HttpRequestPtr Http::Get(std::string url, std::size_t max_body) {
  auto r = std::make_shared<HttpRequest>();
  r->method_ = "GET";
  r->url_ = std::move(url);
  return Start(std::move(r), nullptr, max_body);
}

HttpRequestPtr Http::Post(std::string url, const HttpForm& form, std::size_t max_body) {
  auto r = std::make_shared<HttpRequest>();
  r->method_ = "POST";
  r->url_ = std::move(url);
  std::string body = EncodeForm(form);
  return Start(std::move(r), &body, max_body);
}

// Returns the request in every case: one that can't be started comes back already finished with an
// error, so callers need no separate path for it.
HttpRequestPtr Http::Start(HttpRequestPtr request, const std::string* form_body,
                           std::size_t max_body) {
  // libcurl keeps raw pointers to this object and its error buffer, so it must stay at one
  // address. Moving the unique_ptr into `active_` does not move the object.
  auto t = std::make_unique<Transfer>();
  t->request = request;
  t->max_body = max_body;
  t->easy = curl_easy_init();
  if (!t->easy || !multi_) {
    request->finished_ = true;
    request->error_ = "request failed: libcurl is not available";
    return request;
  }
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, request->url_.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(kHttpMaxRedirects));
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
  // Refuses a reply whose announced size is too large before its body is read. Write catches
  // replies that announce no size.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_body));
  if (form_body) {
    t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
    // No "Expect: 100-continue" round trip for larger forms.
    t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    // Has to come before COPYPOSTFIELDS, which copies this many bytes at once. Thanks to that
    // copy, the string in Post may die when Start returns. Setting the fields also makes the
    // request a POST; `method_` only serves the log.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form_body->size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, form_body->c_str());
  }
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    request->finished_ = true;
    request->error_ = "request failed: could not be queued";
    return request;
  }
  active_.push_back(std::move(t));
  return request;
}

void Http::Input(World&) {
  if (active_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  int left = 0;
  // `msg` is not valid once its handle leaves the multi, which Finish does, so the result is
  // passed by value and `msg` is not used afterwards.
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    if (t) Finish(*t, msg->data.result);
  }
}

void Http::Finish(Transfer& t, int curl_code) {
  HttpRequest& r = *t.request;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  char* type = nullptr;
  curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type);
  // Copied because the text belongs to the easy handle, which is destroyed at the end.
  if (type) r.content_type_ = type;
  r.status_ = static_cast<int>(status);

  auto code = static_cast<CURLcode>(curl_code);
  // Comes first, or an abort by Write would be reported as a failed connection.
  if (t.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
    r.error_ = "reply body larger than the limit of " + std::to_string(t.max_body) + " bytes";
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    r.error_ = "address refused: only http and https are followed";
  } else if (code == CURLE_TOO_MANY_REDIRECTS) {
    r.error_ = "more than " + std::to_string(kHttpMaxRedirects) + " redirects";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    r.error_ = "request timed out";
  } else if (code != CURLE_OK) {
    r.error_ =
        std::string("connection failed: ") + (t.error[0] ? t.error : curl_easy_strerror(code));
  } else if (status < 200 || status > 299) {
    // Only a 2xx reply is an answer: a 3xx that was not followed (no Location) is not one.
    r.error_ = "HTTP status " + std::to_string(status);
  }
  // A partial body is no answer.
  if (code == CURLE_OK) r.body_ = std::move(t.body);
  // An HTTP error such as 404 still has CURLE_OK, so its body is kept along with the error.
  if (!r.error_.empty()) {
    LogWarning("http: " + r.method_ + " " + Origin(r.url_) + ": " + r.error_);
  }
  r.finished_ = true;

  // The handle leaves the multi before erase_if destroys the Transfer. After that `t` is gone, and
  // `r` too if nobody else holds the request, so this stays last.
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
  std::erase_if(active_, [&](const std::unique_ptr<Transfer>& p) { return p.get() == &t; });
}

std::string Http::ServerUrl(std::string_view path) {
  std::string base = Settings::Get(kServerBase);
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (!path.empty() && path.front() != '/') base += '/';
  return base + std::string(path);
}

std::string Http::Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so that `c >> 4` stays within 0 to 15. A space becomes "%20", not '+', and the UTF-8
  // bytes C3 A9 become "%C3%A9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string Http::EncodeForm(const HttpForm& form) {
  std::string out;
  for (const auto& f : form) {
    if (!out.empty()) out += '&';
    // Both sides are escaped, so '&' and '=' inside them can't pass for separators: "a b" with
    // "1&2" gives "a%20b=1%262".
    out += Escape(f.name);
    out += '=';
    out += Escape(f.value);
  }
  return out;
}

std::string Http::DecodeText(std::string_view body, std::string_view content_type) {
  std::string charset = CharsetOf(content_type);
  bool latin1 = charset == "iso-8859-1" || charset == "iso8859-1" || charset == "iso_8859-1" ||
                charset == "latin1" || charset == "latin-1" || charset == "l1";
  bool ascii = charset == "us-ascii" || charset == "ascii";
  // Any other charset, or none, hands the bytes back unchanged and unchecked.
  if (!latin1 && !ascii) return std::string(body);
  std::string out;
  out.reserve(body.size());
  // A Latin-1 byte is its own code point, so it is encoded directly; in ASCII a byte from 0x80 up
  // has no meaning and becomes U+FFFD.
  for (unsigned char c : body) AppendUtf8(out, c < 0x80 || latin1 ? c : 0xFFFD);
  return out;
}

WaitAwaiter WaitRequest(HttpRequestPtr request) {
  // The closure holds its own reference, so the request lives as long as the wait. A null request
  // counts as done.
  return WaitUntil([r = std::move(request)] { return !r || r->Finished(); });
}

}  // namespace ps

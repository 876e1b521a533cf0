#pragma once
// net/: HTTP on libcurl, polled by the frame loop. May use base/, scene/ and io/.
//
// HTTP requests on libcurl's multi interface, advanced once per frame by the frame loop.
// Requests belong to the service, not to whoever issued them: a request keeps running
// (and reaches the server) after its issuer is gone.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/routine.h"
#include "platform/scene/world.h"

namespace ps {

// Caps on a reply body.
inline constexpr std::size_t kHttpTextLimit = std::size_t{1} << 20;     // 1 MiB
inline constexpr std::size_t kHttpPictureLimit = std::size_t{8} << 20;  // 8 MiB

// Redirects followed at most, and only to http and https.
inline constexpr int kHttpMaxRedirects = 5;

// One field of a URL-encoded form; fields are sent in the order given.
struct HttpField {
  std::string name;
  std::string value;
};
using HttpForm = std::vector<HttpField>;

// A request as its issuer sees it. The service fills it in; readers poll Finished().
class HttpRequest {
 public:
  const std::string& Method() const { return method_; }
  const std::string& Url() const { return url_; }

  bool Finished() const { return finished_; }
  // Finished without an error text.
  bool Succeeded() const { return finished_ && error_.empty(); }
  // The final HTTP status; 0 while running or when no reply came.
  int Status() const { return status_; }
  // Empty while running and on success; set when the connection failed, the reply was
  // refused (size cap, redirect) or the status is not 2xx. Never holds bodies.
  const std::string& Error() const { return error_; }
  // The reply's Content-Type header, as sent.
  const std::string& ContentType() const { return content_type_; }
  // The body bytes (also kept for a status that is not 2xx).
  const std::string& Body() const { return body_; }
  // The body decoded from the charset the Content-Type names into UTF-8 (UTF-8 when it
  // names none or one we do not know).
  std::string Text() const;

 private:
  friend class Http;
  std::string method_, url_;
  bool finished_ = false;
  int status_ = 0;
  std::string error_;
  std::string content_type_;
  std::string body_;
};
using HttpRequestPtr = std::shared_ptr<HttpRequest>;

class Http : public System {
 public:
  explicit Http(World& world);
  ~Http() override;

  // The service of the current world.
  static Http& Current();

  HttpRequestPtr Get(std::string url, std::size_t max_body = kHttpTextLimit);
  // application/x-www-form-urlencoded, values as UTF-8.
  HttpRequestPtr Post(std::string url, const HttpForm& form, std::size_t max_body = kHttpTextLimit);

  // Requests still running.
  std::size_t ActiveCount() const { return active_.size(); }

  // The maker's server (setting "server_base") with `path` appended: "/pawstrike_v2.dat".
  static std::string ServerUrl(std::string_view path);
  // Percent-encodes every byte outside A-Z a-z 0-9 - . _ ~ (form values, path segments).
  static std::string Escape(std::string_view text);
  static std::string EncodeForm(const HttpForm& form);
  // UTF-8 from a body in the charset named by `content_type`.
  static std::string DecodeText(std::string_view body, std::string_view content_type);

  void Input(World&) override;

 private:
  struct Transfer;
  HttpRequestPtr Start(HttpRequestPtr request, const std::string* form_body, std::size_t max_body);
  void Finish(Transfer& transfer, int curl_code);

  void* multi_ = nullptr;  // CURLM*
  std::vector<std::unique_ptr<Transfer>> active_;
};

// Routine wait: ends at the first frame at which the request has finished.
WaitAwaiter WaitRequest(HttpRequestPtr request);

// --server.
void AddHttpOptions(Registry& registry);

}  // namespace ps

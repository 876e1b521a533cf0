/*
 * Runs a real httplib server on a thread of its own and answers from the tables a test fills. The
 * catch-all routes hand a request to Impl::Serve, which records it, picks a handler (an exact path
 * before the longest prefix) and turns the TestReply into a response, a delay or a dropped
 * connection. The tables, the record and the stop flag are shared with the test's thread under one
 * mutex. Recorded requests are handed out as copies, so a test can read them while the server goes
 * on.
 */
#include "support/test_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/scene/world.h"

namespace ps::test {

namespace {

// The sizes are compared first because std::equal reads as many characters of `b` as `a` has. The
// casts keep std::tolower defined for bytes above 127.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Returns -1 for a character that is no hex digit, which FormDecode takes as "not an escape".
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// application/x-www-form-urlencoded decoding: '+' is a space, %XX a byte.
std::string FormDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 &&
               HexValue(s[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A; the loop then skips both digits.
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      // A '%' without two hex digits after it stays as it is, so "100%" decodes to itself.
      out += s[i];
    }
  }
  return out;
}

// The ports lie in network byte order, hence ntohs. Another address family gives -1, which matches
// no real port.
int PortOf(sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6&>(a).sin6_port);
  return -1;
}

// Shuts down the server's socket of this request's connection, so the client gets
// nothing at all. The server library keeps the socket to itself, so find it by ports.
void DropConnection(int local_port, int remote_port) {
  // Descriptors that are no sockets fail getsockname, and unconnected ones fail getpeername. Both
  // ports must match: connections to the server share its local port, and a client in this same
  // process has the two ports the other way round.
  for (int fd = 0; fd < 4096; ++fd) {
    sockaddr_storage local{}, peer{};
    socklen_t ll = sizeof local, pl = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
    if (PortOf(local) == local_port && PortOf(peer) == remote_port) {
      // Shut down, not closed: the library still owns the descriptor, and a closed number could be
      // reused before the library is done with it.
      shutdown(fd, SHUT_RDWR);
      return;
    }
  }
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (SameText(k, name)) return v;
  return {};
}

std::vector<std::pair<std::string, std::string>> RecordedRequest::FormFields() const {
  // "a=1&b=x%20y+z&c" gives {a, 1}, {b, "x y z"} and {c, ""}. Splitting comes before decoding, so
  // an escaped '&' or '=' stays inside its field.
  std::vector<std::pair<std::string, std::string>> out;
  std::string_view rest = body;
  while (!rest.empty()) {
    size_t amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    size_t eq = pair.find('=');
    out.emplace_back(FormDecode(pair.substr(0, eq)),
                     eq == std::string_view::npos ? "" : FormDecode(pair.substr(eq + 1)));
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
  }
  return out;
}

std::string RecordedRequest::Field(const std::string& name) const {
  // Decodes the whole body again at every call.
  for (auto& [k, v] : FormFields())
    if (k == name) return v;
  return {};
}

TestReply Redirect(std::string location, int status) {
  TestReply r;
  r.status = status;
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

// Everything the server's threads touch. The mutex guards the handler tables, the record and
// `stopping`.
struct TestServer::Impl {
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mutex;
  std::condition_variable stopping_cv;
  bool stopping = false;
  std::map<std::pair<std::string, std::string>, Handler> handlers;
  std::map<std::pair<std::string, std::string>, Handler> prefix_handlers;
  std::vector<RecordedRequest> requests;

  void Serve(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    rec.target = req.target;
    if (size_t q = req.target.find('?'); q != std::string::npos)
      rec.query = req.target.substr(q + 1);
    rec.content_type = req.get_header_value("Content-Type");
    rec.body = req.body;
    for (const auto& [k, v] : req.headers) rec.headers.emplace_back(k, v);

    Handler handler;
    {
      std::lock_guard lock(mutex);
      // Recorded before the answer is made, so a request that is delayed, dropped or answered 404
      // counts as well, and a test may see it before the client has its reply.
      requests.push_back(rec);
      auto it = handlers.find({req.method, req.path});
      if (it != handlers.end()) {
        handler = it->second;
      } else {
        // Starts at 0 and compares with >=, so that even an empty prefix can match.
        size_t best = 0;
        for (const auto& [key, h] : prefix_handlers)
          if (key.first == req.method && req.path.starts_with(key.second) &&
              key.second.size() >= best) {
            best = key.second.size();
            handler = h;
          }
      }
    }
    TestReply reply;
    if (handler) {
      // Called on a copy and without the mutex, so a handler may itself call On or Requests
      // without a deadlock.
      reply = handler(rec);
    } else {
      reply.status = 404;
      reply.body = "not found";
    }
    if (reply.delay_seconds > 0) {
      std::unique_lock lock(mutex);
      // The wait gives up the mutex meanwhile. When the server stops it ends early, and the reply
      // is still prepared.
      stopping_cv.wait_for(lock, std::chrono::duration<double>(reply.delay_seconds),
                           [this] { return stopping; });
    }
    if (reply.close_connection) {
      DropConnection(req.local_port, req.remote_port);
      return;
    }
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    if (reply.chunked) {
      // The provider runs after this method has returned, so it holds its own copy of the body.
      res.set_chunked_content_provider(reply.content_type,
                                       [body = reply.body](size_t, httplib::DataSink& sink) {
                                         sink.write(body.data(), body.size());
                                         sink.done();
                                         return true;
                                       });
    } else {
      res.set_content(reply.body, reply.content_type);
    }
  }
};

TestServer::TestServer() : impl_(std::make_unique<Impl>()) {
  // A dropped connection must not end the test program.
  signal(SIGPIPE, SIG_IGN);
  auto& s = impl_->server;
  auto serve = [this](const httplib::Request& req, httplib::Response& res) {
    impl_->Serve(req, res);
  };
  s.Get(".*", serve);
  s.Post(".*", serve);
  s.Put(".*", serve);
  s.Delete(".*", serve);
  s.Patch(".*", serve);
  s.Options(".*", serve);
  // One request per connection, so stopping never waits on an idle keep-alive.
  s.set_keep_alive_max_count(1);
  // Bound before the thread starts, so the port is known to Url as soon as the constructor
  // returns.
  port_ = s.bind_to_any_port("127.0.0.1");
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
  {
    // Set under the mutex, so a delayed reply cannot miss the wake-up between its check and its
    // wait.
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stopping_cv.notify_all();
  impl_->server.stop();
  // The thread uses Impl, so it must end before the members are destroyed.
  impl_->thread.join();
}

std::string TestServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void TestServer::On(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handlers[{method, path}] = std::move(handler);
}

void TestServer::On(const std::string& method, const std::string& path, TestReply reply) {
  // Takes no lock here: the other overload locks the mutex, which is not recursive.
  On(method, path, [reply](const RecordedRequest&) { return reply; });
}

void TestServer::OnPrefix(const std::string& method, const std::string& prefix, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->prefix_handlers[{method, prefix}] = std::move(handler);
}

std::vector<RecordedRequest> TestServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::size_t TestServer::RequestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests.size();
}

std::vector<RecordedRequest> TestServer::RequestsTo(const std::string& path) const {
  std::vector<RecordedRequest> out;
  // Works on the copy from Requests, which does its own locking.
  for (auto& r : Requests())
    if (r.path == path) out.push_back(r);
  return out;
}

bool StepUntilReal(World& world, const std::function<bool()>& condition, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the deadline, so one that already holds succeeds without a
  // step, even with `seconds` at 0.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace ps::test

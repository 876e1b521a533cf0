#pragma once
// A real HTTP server on 127.0.0.1 for tests of network code. It runs in its own thread,
// answers with handlers the test gives and records every request it receives.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ps {
class World;
}

namespace ps::test {

struct RecordedRequest {
  std::string method;
  std::string path;    // decoded, without the query
  std::string target;  // the request target exactly as sent ("/a%20b?x=1")
  std::string query;   // raw text after '?', empty when none was sent
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;

  // The first header of that name (case-insensitive); empty when absent.
  std::string Header(const std::string& name) const;
  // The body as URL-encoded form fields, decoded, in the order sent.
  std::vector<std::pair<std::string, std::string>> FormFields() const;
  // The first form field of that name; empty when absent.
  std::string Field(const std::string& name) const;
};

struct TestReply {
  int status = 200;
  std::string body;
  std::string content_type = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;  // e.g. {"Location", "/next"}
  double delay_seconds = 0;                                  // wait this long before answering
  bool close_connection = false;  // drop the connection without sending anything
  bool chunked = false;           // send the body chunked, without a Content-Length
};

TestReply Redirect(std::string location, int status = 302);

class TestServer {
 public:
  using Handler = std::function<TestReply(const RecordedRequest&)>;

  // Starts listening on a free port at once.
  TestServer();
  // Stops, cutting short any delayed reply.
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // "http://127.0.0.1:PORT"
  std::string Url() const;
  int Port() const { return port_; }

  // Answers `method` on exactly `path` (no query); later calls replace earlier ones.
  // Requests nobody answers get 404.
  void On(const std::string& method, const std::string& path, Handler handler);
  void On(const std::string& method, const std::string& path, TestReply reply);
  // Answers `method` on every path that begins with `prefix` and has no handler of its own
  // (the longest prefix wins).
  void OnPrefix(const std::string& method, const std::string& prefix, Handler handler);

  std::vector<RecordedRequest> Requests() const;
  std::size_t RequestCount() const;
  // The requests received for that path (any method).
  std::vector<RecordedRequest> RequestsTo(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

// Steps the world's frames, pausing a millisecond of real time between them so the
// server thread gets to answer, until `condition` holds or `seconds` of real time pass.
bool StepUntilReal(World& world, const std::function<bool()>& condition, double seconds = 10);

}  // namespace ps::test

/*
 * Keeps transfer files in a map by ID and serves them through three handlers on a TestServer. The
 * handlers and the TransferServer share one State, so the map outlives the object a test holds.
 * Each request waits while its path is held, then is counted and answered under the State's mutex.
 * Destroy this object before its TestServer: a held answer waits on this State, and the
 * TestServer's own stop does not wake it.
 */
#include "support/transfer_server.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string_view>

namespace ps::test {

// `mutex` guards all the fields; the three handlers are called with it already held.
struct TransferServer::State {
  std::mutex mutex;
  std::condition_variable released;
  std::map<std::string, std::string> files;
  int next = 48213507;
  std::string next_id;  // when the test chose it
  std::string held;     // empty: nothing held
  bool stopping = false;
  int answered = 0;

  TestReply Upload(const RecordedRequest& r) {
    // A chosen ID serves one upload and leaves the counter alone: after "abc" the next upload
    // still gets 48213507.
    std::string id = next_id.empty() ? std::to_string(next++) : next_id;
    next_id.clear();
    files[id] = FileOf(r.Field("pass"), r.Field("date"), r.Field("data"));
    return TestReply{200, id, "text/html; charset=UTF-8"};
  }
  TestReply Fetch(const RecordedRequest& r) {
    std::string_view path = r.path;
    // "/pawstrike/48213507.dat" becomes "48213507.dat", then the ID "48213507". Cutting the prefix
    // needs no check because the handler is installed for that prefix alone.
    path.remove_prefix(std::string_view(kFiles).size());
    auto it = path.ends_with(".dat") ? files.find(std::string(path.substr(0, path.size() - 4)))
                                     : files.end();
    if (it == files.end()) return TestReply{404, "<html><body>Not Found</body></html>", "text/html"};
    return TestReply{200, it->second, "application/octet-stream"};
  }
  TestReply Drop(const RecordedRequest& r) {
    // An unknown ID gets the same empty 200 answer.
    files.erase(r.Field("file"));
    return TestReply{200, "", "text/html; charset=UTF-8"};
  }
};

TransferServer::TransferServer(TestServer& server) : state_(std::make_shared<State>()) {
  // Binds a State method to a copy of the shared pointer, not to `this`.
  auto answer = [s = state_](TestReply (State::*handler)(const RecordedRequest&)) {
    return [s, handler](const RecordedRequest& r) {
      std::unique_lock lock(s->mutex);
      // While waiting the mutex is free, so the test can still call Put or Release.
      s->released.wait(lock, [&] { return s->stopping || s->held.empty() || !r.path.starts_with(s->held); });
      // Raised before the reply is built, so the client may not have it yet when a test reads the
      // count.
      ++s->answered;
      return ((*s).*handler)(r);
    };
  };
  server.On("POST", kUpload, answer(&State::Upload));
  server.On("POST", kDrop, answer(&State::Drop));
  server.OnPrefix("GET", kFiles, answer(&State::Fetch));
}

TransferServer::~TransferServer() {
  std::lock_guard lock(state_->mutex);
  state_->stopping = true;
  state_->released.notify_all();
}

std::string TransferServer::FileOf(const std::string& pass, const std::string& date,
                                   const std::string& data) {
  return pass + "\r\n" + date + "\r\n" + data;
}

void TransferServer::Put(const std::string& id, const std::string& file) {
  std::lock_guard lock(state_->mutex);
  state_->files[id] = file;
}

bool TransferServer::Has(const std::string& id) const {
  std::lock_guard lock(state_->mutex);
  return state_->files.count(id) > 0;
}

std::string TransferServer::File(const std::string& id) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->files.find(id);
  return it == state_->files.end() ? std::string() : it->second;
}

std::string TransferServer::NextId() const {
  std::lock_guard lock(state_->mutex);
  // Only looks: neither the counter nor a chosen ID is used up.
  return state_->next_id.empty() ? std::to_string(state_->next) : state_->next_id;
}

void TransferServer::SetNextId(const std::string& id) {
  std::lock_guard lock(state_->mutex);
  state_->next_id = id;
}

void TransferServer::Hold(const std::string& prefix) {
  std::lock_guard lock(state_->mutex);
  // One prefix at a time; an empty one holds nothing.
  state_->held = prefix;
}

void TransferServer::Release() {
  std::lock_guard lock(state_->mutex);
  state_->held.clear();
  state_->released.notify_all();
}

int TransferServer::Answered() const {
  std::lock_guard lock(state_->mutex);
  return state_->answered;
}

}  // namespace ps::test

#pragma once
// The maker's transfer service on a local test server: the upload stores a transfer file and
// answers its new ID, "<ID>.dat" answers the file (404 for an ID it does not hold), and the
// drop request forgets an ID.
#include <memory>
#include <string>

#include "support/test_server.h"

namespace ps::test {

class TransferServer {
 public:
  static constexpr const char* kUpload = "/pawstrike/user_make.php";
  static constexpr const char* kDrop = "/pawstrike/user_delete.php";
  static constexpr const char* kFiles = "/pawstrike/";

  // Installs the three handlers on `server`; they keep what they need of this object, so a
  // request that arrives after it is gone is still answered.
  explicit TransferServer(TestServer& server);
  // Lets held answers go.
  ~TransferServer();
  TransferServer(const TransferServer&) = delete;
  TransferServer& operator=(const TransferServer&) = delete;

  // The file the upload of these values keeps: pass, CR LF, date, CR LF, then the data.
  static std::string FileOf(const std::string& pass, const std::string& date,
                            const std::string& data);
  // Keeps a file under an ID of the test's choosing (any bytes).
  void Put(const std::string& id, const std::string& file);
  bool Has(const std::string& id) const;
  std::string File(const std::string& id) const;
  // The ID the next upload will answer; SetNextId chooses it (any bytes).
  std::string NextId() const;
  void SetNextId(const std::string& id);

  // Answers to requests whose path begins with `prefix` wait until Release.
  void Hold(const std::string& prefix);
  void Release();
  // Answers sent since the start.
  int Answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace ps::test

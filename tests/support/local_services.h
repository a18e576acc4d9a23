// The local maker services (tools/local_services) as a child process of a test:
// started with a behaviour, serving a folder of files, recording every request.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/temp_prefix.h"

namespace testing_support {

struct RecordedRequest {
  std::string endpoint;  // version, report, mirror1, mirror2, mirror3
  std::string method;
  std::string path;
  std::string headers;  // the header lines as received, "Name: value\r\n" each
  std::string body;     // exact bytes
};

class LocalServices {
 public:
  // behaviourJson: what each endpoint answers (see tools/local_services/local_services.py).
  explicit LocalServices(const std::string& behaviourJson = "{}");
  ~LocalServices();
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  // True once every endpoint listens; false when the program did not come up in time.
  bool ready() const { return ready_; }

  // Takes effect from the next request on.
  void SetBehaviour(const std::string& behaviourJson);

  // The folder the mirrors serve: put ovelstra.zip (and its .minisig) here.
  const std::string& filesDirectory() const { return filesDirectory_; }

  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsTo(const std::string& endpoint) const;

  // The build's trust material: ca.pem, server.pem, server.key, signing.pub, signing.sec.
  static std::string TrustDirectory();

 private:
  TempDirectory work_;
  std::string filesDirectory_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// A JSON string literal (quotes included) for any bytes: control and non-ASCII bytes
// go as \u00XX, which the program turns back into the same bytes (Latin-1).
std::string JsonString(const std::string& text);

}  // namespace testing_support

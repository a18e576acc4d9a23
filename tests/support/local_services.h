// The local maker services (tools/local_services) for a test: started with a behaviour,
// serving a folder of files, recording every request. On Linux each object starts its own
// services as a child process on free ports, and while it lives points the endpoints at
// them, in the test and in the programs it starts; a Windows test cannot, so there the
// object takes over the ones that the test tree's fixture started on the host, on the
// compiled-in ports, through their run folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

  // Takes effect from the next request on; once the services run, returns when they have
  // closed or opened the listening sockets it asks for (bounded).
  void SetBehaviour(const std::string& behaviourJson);

  // The folder the mirrors serve: put ovelstra.zip (and its .minisig) here.
  const std::string& filesDirectory() const { return filesDirectory_; }

  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsTo(const std::string& endpoint) const;

  // The build's trust material: ca.pem, server.pem, server.key, signing.pub, signing.sec.
  static std::string TrustDirectory();

 private:
  // The platform's hold on the services: on Linux their process and folder.
  struct Running;
  std::unique_ptr<Running> running_;
  // Where the behaviour file and the request log are.
  std::string work_;
  std::string filesDirectory_;
  bool ready_ = false;
};

// A JSON string literal (quotes included) for any bytes: control and non-ASCII bytes
// go as \u00XX, which the program turns back into the same bytes (Latin-1).
std::string JsonString(const std::string& text);

}  // namespace testing_support

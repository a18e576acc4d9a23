#include <filesystem>
#include <fstream>

#include "support/local_services.h"

namespace testing_support {

// The services belong to the test tree's fixture; an object here holds nothing of its own.
struct LocalServices::Running {};

// Each object starts from a clean run: no files served, no requests recorded. Tests that
// use the services hold one lock, so no other test's requests come in between.
LocalServices::LocalServices(const std::string& behaviourJson)
    : work_(OVELSTRA_LOCAL_SERVICES_RUN), filesDirectory_(work_ + "/files") {
  std::error_code ignored;
  std::filesystem::remove_all(filesDirectory_, ignored);
  std::filesystem::create_directory(filesDirectory_, ignored);
  std::ofstream(work_ + "/requests.log", std::ios::binary | std::ios::trunc);
  ready_ = std::filesystem::exists(work_ + "/ready");
  SetBehaviour(behaviourJson);
}

LocalServices::~LocalServices() { SetBehaviour("{}"); }

}  // namespace testing_support

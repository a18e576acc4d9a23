// A whole install run against the local maker services, serving archives that the build
// made with Info-ZIP and Python's zipfile and signed with its key: the fixture the
// extraction's run tests share.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/install.h"
#include "install_run_archives.h"
#include "product/product_constants.h"
#include "run_folders.h"
#include "support/fixture_files.h"
#include "support/local_services.h"
#include "support/recorded_waits.h"

namespace install_fixture {

using engine::Install;
using engine::InstallStatus;
using testing_support::JsonString;
using testing_support::LocalServices;
namespace fs = std::filesystem;

class InstallFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Product());
    services_.emplace("{\"version\":{\"mode\":\"answer\",\"body\":" +
                      JsonString("{\"code\":0,\"durl\":\"" + endpoints::PrimaryMirrorUrl() + "\"}") + "}}");
    ASSERT_TRUE(services_->ready());
    Install& install = Install::Instance();
    install.SetStatusCallback([this](InstallStatus status) { statuses_.push_back(static_cast<int>(status)); });
    install.SetProgressCallback([this](int value, const std::string&) { progress_.push_back(value); });
    install.SetSystemSteps({[this](const std::string&) { ++stops_; }, nullptr, nullptr});
  }
  void TearDown() override {
    Install::Instance().SetStatusCallback(nullptr);
    Install::Instance().SetProgressCallback(nullptr);
    Install::Instance().SetSystemSteps({});
  }

  const std::string& ProductDirectory() const { return folders_.productDirectory(); }
  // A path below the product directory, as the run names it ("docs\\readme.txt").
  std::string InProduct(const std::string& relative) const { return ProductDirectory() + "\\" + relative; }
  // The product directory as the test reads it.
  std::string Product() const { return folders_.Host(ProductDirectory()); }
  // The mirrors serve a file by the last component of the path asked for.
  std::string Served(const std::string& name = "ovelstra.zip") const { return services_->filesDirectory() + "/" + name; }
  std::string ArchiveOnDisk() const { return folders_.Host(Install::Instance().archivePath()); }

  // The mirrors serve the case's archive and signature from now on.
  void Serve(const std::string& builtCase) { ASSERT_TRUE(ServeBuiltCase(builtCase, services_->filesDirectory())); }

  // Runs the install with `step` called on the archive's Windows path in place of stopping
  // the running product, which the run does right after its checks.
  bool RunWithStopStep(const std::function<void(const std::string& archivePath)>& step) {
    statuses_.clear();
    Install::Instance().SetSystemSteps(
        {[&step](const std::string&) { step(Install::Instance().archivePath()); }, nullptr, nullptr});
    return Install::Instance().Run(ProductDirectory());
  }
  bool RunInstall() {
    statuses_.clear();
    progress_.clear();
    stops_ = 0;
    return Install::Instance().Run(ProductDirectory());
  }
  std::string InstallEndError() const {
    const auto reports = services_->RequestsTo("report");
    if (reports.empty()) return "";
    static const std::regex error("^soft=ovelstra&status=\\d&tm=\\d+&system=win&error=(.*)&lang=en$");
    std::smatch match;
    return std::regex_match(reports.back().body, match, error) ? match[1].str() : reports.back().body;
  }

  RunFolders folders_;
  testing_support::RecordedWaits waits_;
  std::optional<LocalServices> services_;
  std::vector<int> statuses_;
  std::vector<int> progress_;
  int stops_ = 0;
};

}  // namespace install_fixture

// A whole install run against the local maker services, with archives made by Info-ZIP
// and Python's zipfile and signed by minisign: the fixture the extraction's run tests share.
#pragma once

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/install.h"
#include "product/endpoints.h"
#include "support/archive_fixtures.h"
#include "support/archive_signing.h"
#include "support/local_services.h"
#include "support/recorded_waits.h"
#include "support/temp_prefix.h"

namespace install_fixture {

using engine::Install;
using engine::InstallStatus;
using fixtures::Quoted;
using fixtures::RunPython;
using fixtures::RunShell;
using testing_support::JsonString;
using testing_support::LocalServices;
using testing_support::SignWithLocalKey;
using testing_support::TempDirectory;
using testing_support::TempPrefix;
namespace fs = std::filesystem;

constexpr char kProductDirectory[] = "C:\\Apps\\Ovelstra";

class InstallFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Product());
    services_.emplace("{\"version\":{\"mode\":\"answer\",\"body\":" +
                      JsonString("{\"code\":0,\"durl\":\"" + endpoints::kPrimaryMirrorUrl + "\"}") + "}}");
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

  std::string Product() const { return prefix_.Host(kProductDirectory); }
  // The mirrors serve a file by the last component of the path asked for.
  std::string Served(const std::string& name = "ovelstra.zip") const { return services_->filesDirectory() + "/" + name; }
  std::string ArchiveOnDisk() const { return prefix_.Host(Install::Instance().archivePath()); }

  // Runs shell commands in a fresh folder with $ARCHIVE naming the served archive
  // (Info-ZIP's zip writes it), then signs the archive with the build's key.
  void ServeInfoZipArchive(const std::string& program) {
    const std::string tree = work_.path() + "/tree";
    fs::remove_all(tree);
    fs::create_directories(tree);
    ASSERT_EQ(RunShell("cd " + Quoted(tree) + " && ARCHIVE=" + Quoted(Served()) + " && " + program), 0);
    SignServed();
  }
  // Python's zipfile writes the entries (indented lines using `z`); unindented
  // lines after them run once the archive, named by `archive`, is closed.
  void ServePythonArchive(const std::string& program, const std::string& name = "ovelstra.zip") {
    ASSERT_EQ(RunPython(work_.path(), "archive = " + Quoted(Served(name)) +
                                          "\nwith zipfile.ZipFile(archive, 'w') as z:\n" + program),
              0);
    SignServed(name);
  }
  void SignServed(const std::string& name = "ovelstra.zip") { ASSERT_TRUE(SignWithLocalKey(Served(name))); }

  bool RunInstall() {
    statuses_.clear();
    progress_.clear();
    stops_ = 0;
    return Install::Instance().Run(kProductDirectory);
  }
  std::string InstallEndError() const {
    const auto reports = services_->RequestsTo("report");
    if (reports.empty()) return "";
    static const std::regex error("^soft=ovelstra&status=\\d&tm=\\d+&system=win&error=(.*)&lang=en$");
    std::smatch match;
    return std::regex_match(reports.back().body, match, error) ? match[1].str() : reports.back().body;
  }

  TempPrefix prefix_;
  testing_support::RecordedWaits waits_;
  TempDirectory work_;
  std::optional<LocalServices> services_;
  std::vector<int> statuses_;
  std::vector<int> progress_;
  int stops_ = 0;
};

}  // namespace install_fixture

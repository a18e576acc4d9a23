// The fixture of the reinstall suites: the product installed by a first run, then lived
// with, and a snapshot of it to compare with after each run.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "folder_link.h"
#include "install_fixture.h"
#include "support/folder_snapshot.h"
#include "support/temp_directory.h"
#include "winapi.h"

namespace install_fixture {

using fixtures::ReadHostFile;
using fixtures::WriteHostFile;
using testing_support::FolderSnapshot;
using testing_support::SnapshotOf;

inline std::string VersionAnswer(const std::string& durl) {
  return "{\"version\":{\"mode\":\"answer\",\"body\":" +
         testing_support::JsonString("{\"code\":0,\"durl\":\"" + durl + "\"}") + "}";
}

// The primary mirror's URL for another file of its folder.
inline std::string PrimaryMirrorFile(const std::string& name) {
  const std::string url = endpoints::PrimaryMirrorUrl();
  return url.substr(0, url.rfind('/') + 1) + name;
}

// The product as a user has it after living with it: installed by a run, then edited,
// holding a link to a folder of the user's where the platform makes links.
class InstallTransactionTest : public InstallFixture {
 protected:
  void SetUp() override {
    InstallFixture::SetUp();
    // The first release: a read-only readme, the spared names, a desktop.ini that the user
    // will make read-only and system.
    Serve("first-release");
    ASSERT_TRUE(RunInstall());
    ASSERT_EQ(ReadHostFile(Product() + "/set.ini"), "shipped settings") << "a fresh install gets the shipped copy";
    WriteHostFile(Product() + "/set.ini", "user's settings");
    WriteHostFile(Product() + "/data/hw.db", "user's hardware");
    ASSERT_TRUE(SetFileAttributesA(InProduct("desktop.ini").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
    ASSERT_NE(GetFileAttributesA(InProduct("readme.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    fs::create_directories(Outside());
    WriteHostFile(Outside() + "/letter.txt", "the user's letter");
    linked_ = MakeFolderLink(Product() + "/documents", Outside());
    fs::create_directories(Product() + "/empty");
    before_ = SnapshotOf(Product());
  }
  std::string Outside() const { return outside_.path() + "/Documents"; }
  std::vector<std::string> ArchiveDownloads() const {
    std::vector<std::string> mirrors;
    for (const auto& request : services_->Requests()) {
      if (request.endpoint.starts_with("mirror") && !request.path.ends_with(".minisig")) {
        mirrors.push_back(request.endpoint);
      }
    }
    return mirrors;
  }
  void ExpectProductAsBefore() const {
    EXPECT_EQ(SnapshotOf(Product()), before_);
    EXPECT_EQ(ReadHostFile(Outside() + "/letter.txt"), "the user's letter");
  }

  testing_support::TempDirectory outside_;
  bool linked_ = false;
  FolderSnapshot before_;
};

}  // namespace install_fixture

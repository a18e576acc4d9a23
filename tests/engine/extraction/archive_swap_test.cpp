// The bytes checked are the bytes installed: a whole install run against the local
// services in which something tries to swap the archive after its signature was
// checked and before it is extracted (the stop-the-product step runs just then).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/archive_fixtures.h"
#include "engine/install.h"
#include "product/endpoints.h"
#include "product/product_constants.h"
#include "support/local_services.h"
#include "support/recorded_waits.h"
#include "support/temp_prefix.h"

using engine::Install;
using engine::InstallStatus;

namespace {

using fixtures::Quoted;
using fixtures::ReadHostFile;
using fixtures::RunShell;
using testing_support::JsonString;
using testing_support::LocalServices;
using testing_support::TempDirectory;
using testing_support::TempPrefix;
namespace fs = std::filesystem;

constexpr char kProductDirectory[] = "C:\\Apps\\Ovelstra";

// One attempt to rewrite a file through the stand-in; writes the bytes when the open succeeds.
struct Rewrite {
  const char* label;
  std::function<bool(const std::string& path, const std::string& bytes)> attempt;
};

bool WriteStream(const std::string& path, const char* mode, const std::string& bytes) {
  FILE* stream = nullptr;
  if (fopen_s(&stream, path.c_str(), mode) != 0) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fclose(stream);
  return true;
}

bool WriteHandle(const std::string& path, DWORD access, DWORD disposition, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition, 0,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return true;
}

mode_t ModeOf(const std::string& hostPath) {
  struct stat status {};
  return ::stat(hostPath.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

struct Outcome {
  std::string label;
  bool opened;
  DWORD lastError;
  int errnoValue;
};

class ArchiveSwapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(prefix_.Host(kProductDirectory));
    services_.emplace("{\"version\":{\"mode\":\"answer\",\"body\":" +
                      JsonString("{\"code\":0,\"durl\":\"" + endpoints::kPrimaryMirrorUrl + "\"}") + "}}");
    ASSERT_TRUE(services_->ready());
    ASSERT_EQ(RunShell("cd " + Quoted(work_.path()) + " && printf 'MZ unsigned' > Ovelstra.exe && zip -q " +
                       Quoted(Unsigned()) + " Ovelstra.exe && rm Ovelstra.exe && printf 'MZ signed' > Ovelstra.exe && "
                       "zip -q " + Quoted(Served()) + " Ovelstra.exe"),
              0);
    fixtures::Sign(Served(), LocalServices::TrustDirectory() + "/signing.sec");
  }
  void TearDown() override {
    Install::Instance().SetStatusCallback(nullptr);
    Install::Instance().SetSystemSteps({});
  }

  std::string Served() const { return services_->filesDirectory() + "/ovelstra.zip"; }
  std::string Unsigned() const { return work_.path() + "/unsigned.zip"; }

  // Runs the install with `swap` called on the archive's Windows path right after the check.
  bool RunWithSwap(const std::function<void(const std::string& archivePath)>& swap) {
    Install& install = Install::Instance();
    install.SetStatusCallback([this](InstallStatus status) { statuses_.push_back(static_cast<int>(status)); });
    install.SetSystemSteps({[&swap](const std::string&) { swap(Install::Instance().archivePath()); }, nullptr,
                            nullptr});
    return install.Run(kProductDirectory);
  }
  std::string Installed() const { return ReadHostFile(prefix_.Host(std::string(kProductDirectory) + "\\Ovelstra.exe")); }

  TempPrefix prefix_;
  testing_support::RecordedWaits waits_;
  TempDirectory work_;
  std::optional<LocalServices> services_;
  std::vector<int> statuses_;
};

// Every stand-in writer is refused while the run holds the checked archive, and the
// signed content is what gets installed.
TEST_F(ArchiveSwapTest, RewritesThroughTheStandInAreRefusedAfterTheCheck) {
  const std::vector<Rewrite> rewrites = {
      {"fopen_s wb", [](const std::string& p, const std::string& b) { return WriteStream(p, "wb", b); }},
      {"fopen_s r+b", [](const std::string& p, const std::string& b) { return WriteStream(p, "r+b", b); }},
      {"fopen_s ab", [](const std::string& p, const std::string& b) { return WriteStream(p, "ab", b); }},
      {"CreateFileA write, open existing",
       [](const std::string& p, const std::string& b) { return WriteHandle(p, GENERIC_WRITE, OPEN_EXISTING, b); }},
      {"CreateFileA write, create always",
       [](const std::string& p, const std::string& b) { return WriteHandle(p, GENERIC_WRITE, CREATE_ALWAYS, b); }},
      {"CreateFileA read, truncate existing",
       [](const std::string& p, const std::string& b) { return WriteHandle(p, GENERIC_READ, TRUNCATE_EXISTING, b); }},
  };
  const std::string unsignedBytes = ReadHostFile(Unsigned());
  std::vector<Outcome> outcomes;
  std::string archiveAfterAttempts;
  mode_t archiveMode = 0, folderMode = 0;
  const bool succeeded = RunWithSwap([&](const std::string& archivePath) {
    archiveMode = ModeOf(prefix_.Host(archivePath));
    folderMode = ModeOf(fs::path(prefix_.Host(archivePath)).parent_path().string());
    for (const Rewrite& rewrite : rewrites) {
      errno = 0;
      const bool opened = rewrite.attempt(archivePath, unsignedBytes);
      outcomes.push_back({rewrite.label, opened, GetLastError(), errno});
    }
    archiveAfterAttempts = ReadHostFile(prefix_.Host(archivePath));
  });

  ASSERT_EQ(outcomes.size(), rewrites.size()) << "the step after the check ran";
  EXPECT_EQ(archiveMode, 0600u) << "no other user may read or replace the archive";
  EXPECT_EQ(folderMode, 0700u);
  for (const Outcome& outcome : outcomes) {
    EXPECT_FALSE(outcome.opened) << outcome.label;
    EXPECT_EQ(outcome.lastError, static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << outcome.label;
    if (outcome.label.rfind("fopen_s", 0) == 0) {
      EXPECT_EQ(outcome.errnoValue, EACCES) << outcome.label;
    }
  }
  EXPECT_EQ(archiveAfterAttempts, ReadHostFile(Served())) << "nothing was written or truncated";
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
  EXPECT_EQ(Installed(), "MZ signed");
}

// The held archive shares no deletion: it can be neither deleted nor moved away to make
// room for another file under its name, and the run extracts the bytes it checked.
TEST_F(ArchiveSwapTest, TheHeldArchiveCanBeNeitherDeletedNorMovedAway) {
  DWORD deleteError = 0, moveError = 0;
  bool deleted = true, moved = true;
  const bool succeeded = RunWithSwap([&](const std::string& archivePath) {
    deleted = DeleteFileA(archivePath.c_str()) != FALSE;
    deleteError = GetLastError();
    moved = MoveFileExA(archivePath.c_str(), (archivePath + ".old").c_str(), 0) != FALSE;
    moveError = GetLastError();
  });

  EXPECT_FALSE(deleted);
  EXPECT_EQ(deleteError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(moved);
  EXPECT_EQ(moveError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
  EXPECT_EQ(Installed(), "MZ signed");
}

}  // namespace

// The bytes checked are the bytes installed: a whole install run against the local
// services in which something tries to swap the archive after its signature was
// checked and before it is extracted (the stop-the-product step runs just then).
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install_fixture.h"
#include "winapi.h"

namespace {

using fixtures::ReadHostFile;

// One attempt to rewrite a file through the Win32 calls; writes the bytes when the open succeeds.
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

struct Outcome {
  std::string label;
  bool opened;
  DWORD lastError;
  int errnoValue;
};

// The mirrors serve Info-ZIP's archive of Ovelstra.exe "MZ signed", signed by the build.
class ArchiveSwapTest : public install_fixture::InstallFixture {
 protected:
  void SetUp() override {
    InstallFixture::SetUp();
    Serve("swap-signed");
  }

  // The same made without a signature, of Ovelstra.exe "MZ unsigned".
  static std::string Unsigned() { return install_fixture::BuiltCase("swap-unsigned") + "/ovelstra.zip"; }
  std::string Installed() const { return ReadHostFile(Product() + "/Ovelstra.exe"); }
};

// Every writer is refused while the run holds the checked archive, and the
// signed content is what gets installed.
TEST_F(ArchiveSwapTest, RewritesThroughWin32AreRefusedAfterTheCheck) {
  const std::vector<Rewrite> rewrites = {
      {"fopen_s wb", [](const std::string& p, const std::string& b) { return WriteStream(p, "wb", b); }},
      {"fopen_s r+b", [](const std::string& p, const std::string& b) { return WriteStream(p, "r+b", b); }},
      {"fopen_s ab", [](const std::string& p, const std::string& b) { return WriteStream(p, "ab", b); }},
      {"CreateFileA write, open existing",
       [](const std::string& p, const std::string& b) { return WriteHandle(p, GENERIC_WRITE, OPEN_EXISTING, b); }},
      {"CreateFileA write, create always",
       [](const std::string& p, const std::string& b) { return WriteHandle(p, GENERIC_WRITE, CREATE_ALWAYS, b); }},
  };
  const std::string unsignedBytes = ReadHostFile(Unsigned());
  std::vector<Outcome> outcomes;
  std::string archiveAfterAttempts;
  const bool succeeded = RunWithStopStep([&](const std::string& archivePath) {
    for (const Rewrite& rewrite : rewrites) {
      errno = 0;
      const bool opened = rewrite.attempt(archivePath, unsignedBytes);
      outcomes.push_back({rewrite.label, opened, GetLastError(), errno});
    }
    archiveAfterAttempts = ReadHostFile(folders_.Host(archivePath));
  });

  ASSERT_EQ(outcomes.size(), rewrites.size()) << "the step after the check ran";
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
  const bool succeeded = RunWithStopStep([&](const std::string& archivePath) {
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

// Root running in a prefix that another user owns (an installer started with sudo)
// must leave the prefix usable by that user: every registry file it makes is theirs.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_prefix.h"
#include "winapi.h"

namespace {

using testing_support::TempPrefix;

LONG SetValue(const char* value) {
  HKEY key = nullptr;
  LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Owned", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr);
  if (result != ERROR_SUCCESS) return result;
  // The length counts the terminating NUL, so "first" is stored as 6 bytes.
  result = RegSetValueExA(key, "Value", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(std::char_traits<char>::length(value) + 1));
  RegCloseKey(key);
  return result;
}

TEST(RegistryOwner, FilesRootMakesInAnotherUsersPrefixAreTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  TempPrefix prefix;
  // Only the directory changes hands, while the process stays root. A file created without being
  // handed over would therefore show uid 0 in the checks below.
  ASSERT_EQ(::chown(prefix.directory().c_str(), nobody->pw_uid, nobody->pw_gid), 0);

  // The ASSERT inside the lambda returns from the lambda alone, so after a failed stat the test
  // still goes on to its next step.
  const auto expectOwnedByNobody = [&](const char* moment) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(prefix.directory())) {
      if (!entry.is_regular_file()) continue;
      ++files;
      struct stat status {};
      ASSERT_EQ(::stat(entry.path().c_str(), &status), 0);
      EXPECT_EQ(status.st_uid, nobody->pw_uid) << entry.path() << " " << moment;
      EXPECT_EQ(status.st_gid, nobody->pw_gid) << entry.path() << " " << moment;
    }
    // The count also keeps the loop honest: in an empty directory no ownership check would run at
    // all.
    EXPECT_EQ(files, 2u) << "the lock and system.reg, no temporaries " << moment;
  };
  ASSERT_EQ(SetValue("first"), ERROR_SUCCESS);
  expectOwnedByNobody("after the hive was made");
  // Setting the same value again changes its data, so ownership is checked on a rewrite as well as
  // on creation.
  ASSERT_EQ(SetValue("second"), ERROR_SUCCESS);
  expectOwnedByNobody("after the hive was rewritten");
}

}  // namespace

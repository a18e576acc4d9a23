// Stand-in only (see CMakeLists.txt): it reads the fresh prefix's files or starts helpers with fork.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "product/chosen_directory.h"
#include "product/product_constants.h"
#include "support/recorded_waits.h"
#include "support/temp_prefix.h"
#include "system/registration.h"
#include "system_test_support.h"

namespace {

using system_integration::ReadPreviousInstallation;
using system_integration::RegisterInstallation;
using system_test::CreateKey;
using system_test::QueryString;
using system_test::ReadText;
using system_test::SetString;
using testing_support::RecordedWaits;
using testing_support::TempPrefix;

// Registers an installation into a temporary registry prefix and compares the resulting hive text,
// return codes and recorded waits with what is expected. The directory reaches
// RegisterInstallation through the global product::chosenDirectory, so a test sets it before the
// call; the version goes in as an argument. ExpectedHive builds the complete file text from an
// Installation through Line and Quoted, while the read-back tests seed the keys by hand and check
// ReadPreviousInstallation alone. A TempPrefix has to exist before the first registry call of a
// test.
constexpr char kProductKey[] = "Software\\Ovelstra";
// Both paths leave out WOW6432Node. The tests pass KEY_WOW64_32KEY with them, which leads to the
// sections that ExpectedHive spells out in full.
constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ovelstra";
// The version the archive named, newer than the installer's own: that one is recorded.
constexpr char kInstalledVersion[] = "9.3.7";

// A text as a REGEDIT4 file quotes it.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // A backslash or quote gets a backslash in front, so C:\Apps becomes "C:\\Apps" in the file.
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Line(const char* name, const std::string& text) { return Quoted(name) + "=" + Quoted(text) + "\n"; }

// One typed directory and the three texts that must follow from it. They are written out as
// literals, so a mistake in joining paths cannot hide in the expectation as well.
struct Installation {
  std::string chosen;
  // Carries its own quotes as part of the value, which keeps a path with spaces together as one
  // command; displayIcon has none.
  std::string uninstallString;
  std::string displayIcon;
  std::string installLocation;
};

// The whole system hive after a registration into a fresh prefix: both keys in the
// 32-bit view, every value a string, in the order written, nothing else.
std::string ExpectedHive(const Installation& installation) {
  // The comparison is exact, so a changed value order or an additional value fails the test. The
  // order of the two sections is not the order of writing: the failed-write test below finds the
  // product key filled before "Publisher" is written.
  return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
         "Ovelstra]\n" +
         Line("DisplayName", "Ovelstra") + Line("UninstallString", installation.uninstallString) +
         Line("DisplayIcon", installation.displayIcon) + Line("Publisher", "Harnwick Technology Co., Ltd") +
         Line("HelpLink", product::makerWebAddress) + Line("DisplayVersion", kInstalledVersion) +
         Line("InstallLocation", installation.installLocation) +
         "\n[HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Ovelstra]\n" + Line("InstallDir", installation.chosen) +
         Line("Version", kInstalledVersion) + Line("AllUser", "1");
}

TEST(Registration, RecordsTheInstallationAsTyped) {
  const Installation cases[] = {
      {"C:\\Apps", "\"C:\\Apps\\Ovelstra\\unins000.exe\"", "C:\\Apps\\Ovelstra\\Ovelstra.exe", "C:\\Apps\\Ovelstra"},
      {"D:\\", "\"D:\\\\Ovelstra\\unins000.exe\"", "D:\\\\Ovelstra\\Ovelstra.exe", "D:\\\\Ovelstra"},
      {"C:\\Program Files (x86)", "\"C:\\Program Files (x86)\\Ovelstra\\unins000.exe\"",
       "C:\\Program Files (x86)\\Ovelstra\\Ovelstra.exe", "C:\\Program Files (x86)\\Ovelstra"},
  };
  for (const Installation& installation : cases) {
    // A new prefix for each case, so that values left by the previous case cannot stand in for
    // ones that were not written.
    TempPrefix prefix;
    const RecordedWaits waits;
    product::chosenDirectory = installation.chosen;
    EXPECT_TRUE(RegisterInstallation(kInstalledVersion)) << installation.chosen;
    // Exactly one wait is expected; a missing or a second one makes the vectors differ.
    EXPECT_EQ(waits.reasons(), std::vector{fixed_wait::Reason::AfterRegistration}) << installation.chosen;
    EXPECT_EQ(ReadText(prefix.directory() + "/system.reg"), ExpectedHive(installation));

    std::string directory, version;
    EXPECT_EQ(ReadPreviousInstallation(directory, version), 0);
    // Read back is the directory as chosen, C:\Apps, and not the C:\Apps\Ovelstra stored as
    // "InstallLocation".
    EXPECT_EQ(directory, installation.chosen);
    EXPECT_EQ(version, kInstalledVersion);
  }
}

TEST(Registration, OverwritesAPreviousInstallationAndKeepsForeignValues) {
  TempPrefix prefix;
  // Both keys get the same three values, but registration rewrites "InstallDir" only in the
  // product key and "DisplayName" only in the uninstall key, so each is checked just there.
  for (const char* path : {kProductKey, kUninstallKey}) {
    HKEY key = CreateKey(HKEY_LOCAL_MACHINE, path, KEY_WRITE | KEY_WOW64_32KEY);
    SetString(key, "InstallDir", "E:\\Old");
    SetString(key, "DisplayName", "Ovelstra 8");
    SetString(key, "Foreign", "kept");
    RegCloseKey(key);
  }
  product::chosenDirectory = "C:\\Apps";
  ASSERT_TRUE(RegisterInstallation(kInstalledVersion));
  EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, kProductKey, "InstallDir", KEY_WOW64_32KEY), "C:\\Apps");
  EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", KEY_WOW64_32KEY), "Ovelstra");
  for (const char* path : {kProductKey, kUninstallKey}) {
    // Would be lost if registration deleted and recreated a key instead of setting single values
    // in it.
    EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, path, "Foreign", KEY_WOW64_32KEY), "kept") << path;
  }
}

TEST(Registration, ReadBackNeedsBothValuesWithin512Bytes) {
  const struct {
    const char* what;
    const char* directory;  // null: no "InstallDir"
    // Used when directory is null; if it is empty too, "InstallDir" is not written at all.
    std::string longDirectory;
    bool withVersion;
    int expected;
  } cases[] = {
      {"both values", "C:\\Apps", "", true, 0},
      {"no Version", "C:\\Apps", "", false, -1},
      {"no InstallDir", nullptr, "", true, -1},
      {"511 bytes and NUL", nullptr, std::string(511, 'd'), true, 0},
      {"512 bytes and NUL", nullptr, std::string(512, 'd'), true, -1},
  };
  for (const auto& c : cases) {
    TempPrefix prefix;
    HKEY key = CreateKey(HKEY_LOCAL_MACHINE, kProductKey, KEY_WRITE | KEY_WOW64_32KEY);
    const std::string directory = c.directory ? c.directory : c.longDirectory;
    if (!directory.empty()) SetString(key, "InstallDir", directory);
    if (c.withVersion) SetString(key, "Version", "9.1.0");
    RegCloseKey(key);
    std::string readDirectory, readVersion;
    // The limit counts the terminating NUL: 511 characters make 512 bytes and pass, 512 make 513
    // and fail. After -1 the two output strings are not examined.
    ASSERT_EQ(ReadPreviousInstallation(readDirectory, readVersion), c.expected) << c.what;
    if (c.expected == 0) {
      EXPECT_EQ(readDirectory, directory) << c.what;
      EXPECT_EQ(readVersion, "9.1.0") << c.what;
    }
  }
  // Here the key itself is absent, not just one of its values.
  TempPrefix empty;
  std::string directory, version;
  EXPECT_EQ(ReadPreviousInstallation(directory, version), -1);
}

TEST(Registration, ReadBackTakesAnyTypeUpToItsFirstNul) {
  TempPrefix prefix;
  HKEY key = CreateKey(HKEY_LOCAL_MACHINE, kProductKey, KEY_WRITE | KEY_WOW64_32KEY);
  static constexpr char directory[] = "C:\\Apps\0tail";
  // sizeof passes all 13 bytes, including the NUL after C:\Apps and the tail behind it, so the
  // reader has to stop at the first NUL.
  RegSetValueExA(key, "InstallDir", 0, REG_BINARY, reinterpret_cast<const BYTE*>(directory), sizeof directory);
  static constexpr char version[] = "9.2.190";
  // One byte less than the array: the stored data has no terminator, and the reader must end the
  // string by the data size.
  RegSetValueExA(key, "Version", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(version), sizeof version - 1);
  RegCloseKey(key);
  std::string readDirectory, readVersion;
  ASSERT_EQ(ReadPreviousInstallation(readDirectory, readVersion), 0);
  EXPECT_EQ(readDirectory, "C:\\Apps");
  EXPECT_EQ(readVersion, "9.2.190");
}

TEST(Registration, WithoutAdministratorRightsNothingIsWritten) {
  TempPrefix prefix;
  // Creates the hive file, which must exist before its mode can be changed and its text compared.
  HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Other");
  RegCloseKey(key);
  const std::string hive = prefix.directory() + "/system.reg";
  const std::string before = ReadText(hive);
  ASSERT_EQ(chmod(hive.c_str(), 0444), 0);
  product::chosenDirectory = "C:\\Apps";
  const RecordedWaits waits;
  EXPECT_FALSE(RegisterInstallation(kInstalledVersion));
  EXPECT_TRUE(waits.reasons().empty()) << "a failed registration does not wait";
  EXPECT_EQ(ReadText(hive), before);
}

// The hive can grow only up to its size after "DisplayIcon": the write of "Publisher" fails.
TEST(Registration, AFailedWriteStopsAndKeepsTheEarlierValues) {
  const Installation installation{"C:\\Apps", "\"C:\\Apps\\Ovelstra\\unins000.exe\"",
                                  "C:\\Apps\\Ovelstra\\Ovelstra.exe", "C:\\Apps\\Ovelstra"};
  std::string hiveBeforePublisher = ExpectedHive(installation);
  const std::size_t publisher = hiveBeforePublisher.find("\"Publisher\"");
  // Cuts from "Publisher" up to the blank line before the next section. The product key's section
  // stays, since its values are already written when the failure comes.
  hiveBeforePublisher.erase(publisher, hiveBeforePublisher.find("\n[", publisher) - publisher);

  TempPrefix prefix;
  product::chosenDirectory = installation.chosen;
  // The size limit and the ignored signal stay in the child, so the test process can go on writing
  // files.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ ends a process that exceeds the limit; ignored, it lets the write fail
    // with an error that RegisterInstallation can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{hiveBeforePublisher.size(), hiveBeforePublisher.size()};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    // Exit status 0 means the failure was reported, 1 that success was claimed, and 2 above that
    // the limit could not be set.
    _exit(RegisterInstallation(kInstalledVersion) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "RegisterInstallation must report the failure";
  EXPECT_EQ(ReadText(prefix.directory() + "/system.reg"), hiveBeforePublisher);
}

}  // namespace

// Stand-in only (see CMakeLists.txt): it reads the fresh prefix's files or starts helpers with fork.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_prefix.h"
#include "system_test_support.h"
#include "winapi.h"

namespace {

using system_test::CreateKey;
using system_test::QueryString;
using system_test::ReadText;
using system_test::SetString;
using system_test::WriteText;
using testing_support::TempPrefix;

// Exercises the registry functions against text hives in a temporary prefix and checks both the
// return codes and the files. HKEY_LOCAL_MACHINE is kept in system.reg, HKEY_CURRENT_USER in
// user.reg and HKEY_CLASSES_ROOT in classes.reg. Tests write through one handle and then read
// through another or look at the text itself; some put a hand-written hive in place first to test
// the parser. Bytes and Sz build raw value data, and QueryValue fetches it for comparison. The
// prefix must be set up before any registry call, and forked children work on the one they
// inherit.
std::vector<BYTE> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The bytes of a string with its terminating NUL, as REG_SZ data holds them.
std::vector<BYTE> Sz(const std::string& text) { return Bytes(text + '\0'); }

// Asks twice: the first call has no buffer and yields only the size, the second fills a vector of
// that size. Failures are recorded without stopping the test, so the caller still gets a vector
// back.
std::vector<BYTE> QueryValue(HKEY key, const char* name, DWORD& type) {
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << name;
  std::vector<BYTE> data(size);
  EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, data.data(), &size), ERROR_SUCCESS) << name;
  return data;
}

TEST(Registry, ValuesOfEveryKindSurviveTheFile) {
  TempPrefix prefix;
  // Several cases do not fit the plain form of their type: a string without terminator, one with a
  // NUL inside, one with no bytes at all, and a REG_DWORD of two bytes. All must come back byte
  // for byte with their type.
  const struct {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {"InstallDir", REG_SZ, Sz("D:\\")},
      {"Quoted", REG_SZ, Sz("\"C:\\Program Files\\a.exe\" \"%1\"")},
      {"", REG_SZ, Sz("default")},
      {"Unicode name \xe6\x96\x87", REG_SZ, Sz("\xe6\x96\x87\xe5\xad\x97")},
      {"Empty", REG_SZ, {}},
      {"No terminator", REG_SZ, Bytes("abc")},
      {"Two lines", REG_SZ, Sz("a\nb")},
      {"Embedded NUL", REG_SZ, Bytes(std::string("a\0b", 4))},
      {"Number", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
      {"Short number", REG_DWORD, {1, 2}},
      {"Blob", REG_BINARY, {0, 255, 16}},
      {"List", REG_MULTI_SZ, Bytes(std::string("a\0b\0\0", 5))},
      {"Expandable", REG_EXPAND_SZ, Sz("%TEMP%")},
  };
  HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Kinds");
  for (const auto& value : cases) {
    // The size is that of the vector, so a terminator counts only where the case contains one:
    // Sz("a\nb") passes 4 bytes, Bytes("abc") 3.
    EXPECT_EQ(RegSetValueExA(key, value.name, 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size())),
              ERROR_SUCCESS)
        << value.name;
  }
  RegCloseKey(key);

  // Each call reads the hive file anew, so a fresh handle sees what the file holds.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\KINDS", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const auto& value : cases) {
    DWORD type = 0;
    EXPECT_EQ(QueryValue(key, value.name, type), value.data) << value.name;
    EXPECT_EQ(type, value.type) << value.name;
  }
  RegCloseKey(key);

  const std::string text = ReadText(prefix.directory() + "/user.reg");
  EXPECT_EQ(text.rfind("REGEDIT4\n", 0), 0u);
  // The file keeps the spelling used at creation, although the key was reopened as software\KINDS.
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Kinds]\n"), std::string::npos);
  EXPECT_NE(text.find("\"InstallDir\"=\"D:\\\\\"\n"), std::string::npos);
  EXPECT_NE(text.find("\"Quoted\"=\"\\\"C:\\\\Program Files\\\\a.exe\\\" \\\"%1\\\"\"\n"), std::string::npos);
  // The value with the empty name is the key's default value, which the file writes as @ without
  // quotes.
  EXPECT_NE(text.find("@=\"default\"\n"), std::string::npos);
  // The bytes 78 56 34 12 are little-endian, so the number appears as 12345678.
  EXPECT_NE(text.find("\"Number\"=dword:12345678\n"), std::string::npos);
  EXPECT_NE(text.find("\"Blob\"=hex:00,ff,10\n"), std::string::npos);
}

TEST(Registry, QueryFollowsTheBufferRules) {
  TempPrefix prefix;
  HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Buffers");
  ASSERT_EQ(SetString(key, "Name", "abcdef"), ERROR_SUCCESS);

  char buffer[16] = "untouched";
  // One byte short: "abcdef" and its NUL need 7. The failed call puts the needed size into the
  // variable.
  DWORD size = 6;
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7u);
  size = 7;
  // Exactly enough room now, and the lower-case name shows that value names are matched without
  // regard to case.
  EXPECT_EQ(RegQueryValueExA(key, "name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "abcdef");
  // A buffer without a size is refused, because the call could not know how much it may write.
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A null name asks for the default value, which this key does not have.
  EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Nowhere", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Nowhere", &missing), ERROR_FILE_NOT_FOUND);
  // The address of a local variable is no handle that was ever handed out; closing it must give an
  // error.
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&size)), ERROR_INVALID_HANDLE);
}

TEST(Registry, HandlesCarryTheirAccessRights) {
  TempPrefix prefix;
  // Access mask 0: the key is created, but the handle permits neither writing nor reading.
  HKEY noRights = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Rights", 0);
  DWORD size = 0;
  EXPECT_EQ(SetString(noRights, "Name", "x"), ERROR_ACCESS_DENIED);
  // "Name" does not exist either, so this result shows that rights are checked before the value is
  // looked up.
  EXPECT_EQ(RegQueryValueExA(noRights, "Name", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  RegCloseKey(noRights);

  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Rights", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  EXPECT_EQ(SetString(readOnly, "Name", "x"), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);
}

TEST(Registry, EnumerationKeepsTheOrderOfFirstWriting) {
  TempPrefix prefix;
  HKEY key = CreateKey(HKEY_CLASSES_ROOT, "Kinds\\shell\\open\\command");
  // A second subkey of shell, for the subkey counts at the end of the test.
  CreateKey(HKEY_CLASSES_ROOT, "Kinds\\shell\\edit");
  // "zeta" names the same value as "Zeta": it replaces the data but keeps the first spelling and
  // position. Four writes thus leave three values.
  for (const char* name : {"Zeta", "", "Alpha", "zeta"}) ASSERT_EQ(SetString(key, name, name), ERROR_SUCCESS);

  DWORD values = 0, longestName = 0, longestData = 0, subKeys = 0, longestSubKey = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, &longestSubKey, nullptr, &values, &longestName,
                             &longestData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 3u);
  EXPECT_EQ(longestName, 5u);
  EXPECT_EQ(longestData, 12u);  // "Alpha" and its NUL as Windows keeps strings, in UTF-16
  EXPECT_EQ(subKeys, 0u);

  const struct {
    const char* name;
    const char* data;
  } expected[] = {{"Zeta", "zeta"}, {"", ""}, {"Alpha", "Alpha"}};
  for (DWORD index = 0; index < 3; ++index) {
    char name[16];
    // On the way in this is the buffer size with room for the NUL, on the way out the length
    // without it, so it must be set again for every call.
    DWORD nameLength = sizeof name;
    char data[16];
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    ASSERT_EQ(RegEnumValueA(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, expected[index].name);
    EXPECT_EQ(nameLength, std::string(expected[index].name).size());
    EXPECT_STREQ(data, expected[index].data);
    EXPECT_EQ(type, REG_SZ);
  }
  // "Zeta" needs five bytes with its NUL, so four are too few.
  char shortName[4];
  DWORD shortLength = sizeof shortName;
  EXPECT_EQ(RegEnumValueA(key, 0, shortName, &shortLength, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  char name[16];
  DWORD nameLength = sizeof name;
  // Valid indexes are 0 to 2; index 3 is how an enumerating loop learns that it is done.
  EXPECT_EQ(RegEnumValueA(key, 3, name, &nameLength, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);

  HKEY shell = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "Kinds\\shell", &shell), ERROR_SUCCESS);
  ASSERT_EQ(RegQueryInfoKeyA(shell, nullptr, nullptr, nullptr, &subKeys, &longestSubKey, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 2u);
  // Both "open" and "edit" have four characters; the NUL is not counted.
  EXPECT_EQ(longestSubKey, 4u);
  EXPECT_EQ(values, 0u);
  RegCloseKey(shell);
}

TEST(Registry, ThirtyTwoBitViewLiesUnderWow6432Node) {
  TempPrefix prefix;
  HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Ovelstra", KEY_WRITE | KEY_WOW64_32KEY);
  ASSERT_EQ(SetString(key, "Version", "9.2.190"), ERROR_SUCCESS);
  RegCloseKey(key);

  EXPECT_NE(ReadText(prefix.directory() + "/system.reg").find("[HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Ovelstra]"),
            std::string::npos);
  // Without the flag the path is taken literally, and nothing was written there.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ovelstra", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // The first path already names WOW6432Node and must not be redirected a second time; the second
  // shows that the redirection ignores the case of "Software".
  for (const char* path : {"Software\\WOW6432Node\\Ovelstra", "SOFTWARE\\Ovelstra"}) {
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | KEY_WOW64_32KEY, &key), ERROR_SUCCESS) << path;
    RegCloseKey(key);
  }
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Ovelstra", 0, KEY_READ | KEY_WOW64_32KEY, &key),
            ERROR_FILE_NOT_FOUND);
}

TEST(Registry, NewPrefixOpensWebAddressesWithTheDesktopBrowser) {
  TempPrefix prefix;
  HKEY key = nullptr;
  // Nothing has been written in this test: the command is present in a new prefix from the start.
  ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", &key), ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(QueryValue(key, "", type), Sz("xdg-open \"%1\""));
  RegCloseKey(key);
  EXPECT_EQ(ReadText(prefix.directory() + "/classes.reg"),
            "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\http\\shell\\open\\command]\n@=\"xdg-open \\\"%1\\\"\"\n");
}

TEST(Registry, ReadOnlyHiveRefusesWritingButNotReading) {
  TempPrefix prefix;
  HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Ovelstra");
  ASSERT_EQ(SetString(key, "InstallDir", "C:\\Apps"), ERROR_SUCCESS);
  const std::string hive = prefix.directory() + "/system.reg";
  const std::string before = ReadText(hive);
  ASSERT_EQ(chmod(hive.c_str(), 0444), 0);

  // The handle was opened while the hive was writable, so the file's mode has to be checked at
  // each write and not only on opening.
  EXPECT_EQ(SetString(key, "InstallDir", "C:\\Other"), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ovelstra", 0, KEY_WRITE, &key), ERROR_ACCESS_DENIED);
  // Refused although no access rights are requested, since creating a key changes the hive in
  // itself.
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  // RegOpenKeyA takes no access mask. The handle opens and can read, and the refusal comes only
  // with the write below.
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Ovelstra", &key), ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(QueryValue(key, "InstallDir", type), Sz("C:\\Apps"));
  EXPECT_EQ(SetString(key, "InstallDir", "C:\\Other"), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  EXPECT_EQ(ReadText(hive), before);
}

TEST(Registry, DamagedHiveIsReportedAndLeftAlone) {
  // In order: no header, a wrong header, a value before any key, a key of another root, an
  // unclosed section, a bad hex digit, an unterminated string and a number without digits.
  const char* damaged[] = {
      "",
      "garbage\n",
      "REGEDIT4\n\"Orphan\"=\"value\"\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n\"Blob\"=hex:0g\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n\"Open\"=\"no end\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n\"Number\"=dword:\n",
  };
  for (const char* text : damaged) {
    TempPrefix prefix;
    const std::string hive = prefix.directory() + "/system.reg";
    WriteText(hive, text);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_REGISTRY_CORRUPT) << text;
    EXPECT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ovelstra", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_REGISTRY_CORRUPT)
        << text;
    // Creating a key must not replace an unreadable hive with a new one, which would destroy
    // whatever could still be recovered from it.
    EXPECT_EQ(ReadText(hive), text);
  }
}

TEST(Registry, ReadsWhatRegeditWrites) {
  TempPrefix prefix;
  // Has CRLF line ends, a comment line, and a hex list broken by a trailing backslash: three bytes
  // on the first line and two on the indented next one.
  WriteText(prefix.directory() + "/system.reg",
            "REGEDIT4\r\n\r\n; exported\r\n[HKEY_LOCAL_MACHINE\\Software\\Wrapped]\r\n"
            "\"List\"=hex(7):61,00,62,\\\r\n  00,00\r\n\"Path\"=\"C:\\\\a\"\r\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Wrapped", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0;
  // The joined list 61 00 62 00 00 is "a", "b" and the closing NUL; hex(7) carries the type number
  // of REG_MULTI_SZ.
  EXPECT_EQ(QueryValue(key, "List", type), Bytes(std::string("a\0b\0\0", 5)));
  EXPECT_EQ(type, REG_MULTI_SZ);
  EXPECT_EQ(QueryValue(key, "Path", type), Sz("C:\\a"));
  RegCloseKey(key);
}

TEST(Registry, TwoProcessesWritingAtOnceLoseNoValue) {
  TempPrefix prefix;
  constexpr int kValuesPerWriter = 40;
  std::vector<pid_t> writers;
  for (const char* writer : {"first", "second"}) {
    // Both writers are started before either is waited for; otherwise they would run one after the
    // other and never compete for the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      HKEY key = nullptr;
      // ERROR_SUCCESS is 0, so any other result counts as failure. Whichever writer comes second
      // opens the key that the first has created.
      if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Shared", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)) {
        _exit(1);
      }
      for (int i = 0; i < kValuesPerWriter; ++i) {
        // The names differ between writers, first0 to first39 and second0 to second39, so a
        // missing one can only mean that one writer overwrote the other's update.
        if (SetString(key, (std::string(writer) + std::to_string(i)).c_str(), writer) != ERROR_SUCCESS) _exit(2);
      }
      // _exit keeps the child from returning into the test body, whose prefix object it shares by
      // inheritance.
      _exit(0);
    }
    writers.push_back(child);
  }
  for (pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Shared", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // Two writers with 40 values each must leave 80.
  EXPECT_EQ(values, 2u * kValuesPerWriter);
  RegCloseKey(key);
}

// A write made as root into a user's hive leaves the hive theirs, with its mode.
TEST(Registry, RewrittenHiveKeepsItsOwnerAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may hand a file to another user";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  TempPrefix prefix;
  HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Ovelstra");
  ASSERT_EQ(SetString(key, "First", "1"), ERROR_SUCCESS);
  const std::string hive = prefix.directory() + "/user.reg";
  ASSERT_EQ(::chown(hive.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ASSERT_EQ(::chmod(hive.c_str(), 0640), 0);

  // This is the write under test: a hive replaced by a new file would belong to root unless owner,
  // group and mode are carried over.
  ASSERT_EQ(SetString(key, "Second", "2"), ERROR_SUCCESS);
  RegCloseKey(key);

  struct stat status {};
  ASSERT_EQ(::stat(hive.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, nobody->pw_uid);
  EXPECT_EQ(status.st_gid, nobody->pw_gid);
  // The mask removes the file type bits and leaves the permissions, including set-ID and sticky
  // bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_NE(ReadText(hive).find("\"Second\"=\"2\""), std::string::npos);
}

// A writer killed mid-write leaves its copy; the next writer clears copies of writers
// that are gone, and only those.
TEST(Registry, NextWriterClearsCopiesOfWritersThatAreGone) {
  TempPrefix prefix;
  HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Ovelstra");
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  // The child must be reaped, because until then its process number still exists and its copy
  // would look like that of a running writer.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  // A copy is named after its hive, the writer's process number and a six-character suffix. The
  // four files vary one part each: a dead writer, a living one (this test), another hive, and no
  // process number at all.
  const std::string dead = prefix.directory() + "/system.reg." + std::to_string(gone) + ".a1B2c3";
  const std::string alive = prefix.directory() + "/system.reg." + std::to_string(::getpid()) + ".d4E5f6";
  const std::string otherHive = prefix.directory() + "/user.reg." + std::to_string(gone) + ".g7H8i9";
  const std::string unrelated = prefix.directory() + "/system.reg.backup";
  for (const std::string& file : {dead, alive, otherHive, unrelated}) {
    WriteText(file, "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Half");
  }

  // A single write to system.reg has to do the clearing; no other call is made for it.
  ASSERT_EQ(SetString(key, "InstallDir", "C:\\Apps"), ERROR_SUCCESS);
  RegCloseKey(key);

  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(alive)) << "its writer still runs";
  EXPECT_TRUE(std::filesystem::exists(otherHive)) << "cleared when its own hive is written";
  EXPECT_TRUE(std::filesystem::exists(unrelated));
  EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, "Software\\Ovelstra", "InstallDir"), "C:\\Apps");
}

TEST(Registry, DeletesLeafKeysOnly) {
  TempPrefix prefix;
  HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Ovelstra\\Sub", KEY_WRITE | KEY_WOW64_32KEY);
  ASSERT_EQ(SetString(key, "Value", "x"), ERROR_SUCCESS);
  RegCloseKey(key);
  // Still has the subkey Sub, so it is refused.
  EXPECT_EQ(RegDeleteKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ovelstra", KEY_WOW64_32KEY, 0), ERROR_ACCESS_DENIED);
  // Without the view flag the path leads outside WOW6432Node, where no such key exists.
  EXPECT_EQ(RegDeleteKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ovelstra\\Sub", 0, 0), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ovelstra\\Sub", KEY_WOW64_32KEY, 0), ERROR_SUCCESS);
  // With Sub gone the key is a leaf. RegDeleteKeyA has no parameter for the view, so the path
  // names WOW6432Node itself.
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\WOW6432Node\\Ovelstra"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Ovelstra", 0, KEY_READ | KEY_WOW64_32KEY, &key),
            ERROR_FILE_NOT_FOUND);
  // Looks at the text as well, so that no empty section or leftover value of the deleted keys goes
  // unnoticed.
  EXPECT_EQ(ReadText(prefix.directory() + "/system.reg").find("Ovelstra"), std::string::npos);
}

}  // namespace

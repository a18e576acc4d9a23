// Stand-in only (see CMakeLists.txt): it reads the fresh prefix's files or starts helpers with fork.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_prefix.h"
#include "system/shortcut.h"
#include "system_test_support.h"
#include "win32_stand_in/prefix.h"
#include "win32_stand_in/shell_notifications.h"

namespace {

using system_integration::CreateDesktopShortcut;
using system_integration::WriteShortcutFile;
using testing_support::TempPrefix;
using namespace std::string_literals;

// Windows form of the path: prefix.Host turns it into the file to look at, while notifications are
// matched against it as it stands.
constexpr char kShortcut[] = "C:\\users\\Public\\Desktop\\Ovelstra.lnk";

// What lnkinfo reads from a shell link file, by the labels it prints.
std::map<std::string, std::string> LinkAsLnkinfoReadsIt(const std::string& hostPath) {
  std::map<std::string, std::string> fields;
  // The quotes hold a path with spaces together. Error output comes through the same pipe, where
  // the tab and colon test below sorts out what is a field.
  FILE* output = popen(("lnkinfo '" + hostPath + "' 2>&1").c_str(), "r");
  // Without a pipe the map stays empty, and the tests then see empty fields that match nothing
  // they expect.
  if (!output) return fields;
  char line[1024];
  while (std::fgets(line, sizeof line, output)) {
    std::string text = line;
    const std::size_t colon = text.find(':');
    // Only lines that start with a tab and hold a colon are fields; headings and messages are
    // passed over.
    if (text.empty() || text[0] != '\t' || colon == std::string::npos) continue;
    // The first colon ends the label, so one in the value survives: "\tLocal path\t: C:\a.exe"
    // gives "Local path" and "C:\a.exe" once both are trimmed.
    std::string label = text.substr(1, colon - 1);
    label.erase(label.find_last_not_of(" \t") + 1);
    std::string value = text.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    // For a value that is only a line end, find_last_not_of gives npos; adding 1 wraps to 0 and
    // the whole value is erased.
    value.erase(value.find_last_not_of("\r\n") + 1);
    fields[label] = value;
  }
  pclose(output);
  return fields;
}

// The tests take this count before and after a call and compare the two, so notifications left by
// earlier calls do no harm.
std::size_t NotificationsFor(const std::string& path) {
  std::size_t count = 0;
  for (const auto& notification : win32::ShellChangeNotifications()) {
    // Events and flags are compared whole, so a notification with one flag more or less is not
    // counted.
    if (notification.firstItem == path && notification.event == (SHCNE_CREATE | SHCNE_INTERRUPT) &&
        notification.flags == (SHCNF_PATHA | SHCNF_FLUSH) && notification.secondItem.empty()) {
      ++count;
    }
  }
  return count;
}

TEST(Shortcut, PointsAtTheTargetFromTheAllUsersDesktop) {
  // A relative target is made full against the working directory, as on Windows.
  const struct {
    const char* target;
    std::string localPath;
    // A target without a folder is expected to stand here itself, as "Ovelstra.exe" does in the
    // last row.
    const char* workingDirectory;
    int iconIndex;
  } cases[] = {
      {"C:\\Apps\\Ovelstra\\Ovelstra.exe", "C:\\Apps\\Ovelstra\\Ovelstra.exe", "C:\\Apps\\Ovelstra", 0},
      {"C:\\Program Files (x86)\\Über\\Ovelstra\\Ovelstra.exe", "C:\\Program Files (x86)\\Über\\Ovelstra\\Ovelstra.exe",
       "C:\\Program Files (x86)\\Über\\Ovelstra", 2},
      {"Ovelstra.exe", win32::WindowsPath(std::filesystem::current_path().string()) + "\\Ovelstra.exe", "Ovelstra.exe", 0},
  };
  TempPrefix prefix;
  const std::string linkFile = prefix.Host(kShortcut);
  for (const auto& c : cases) {
    // Taken afresh for each case, because the notifications of the earlier cases are still in the
    // list.
    const std::size_t notifiedBefore = NotificationsFor(kShortcut);
    CreateDesktopShortcut(c.target, "Ovelstra", c.iconIndex);
    // Each case writes over the previous one's file.
    std::map<std::string, std::string> link = LinkAsLnkinfoReadsIt(linkFile);
    // Indexing the map adds an empty string for a missing field, so a field that lnkinfo did not
    // print shows up as a mismatch.
    EXPECT_EQ(link["Local path"], c.localPath);
    EXPECT_EQ(link["Working directory"], c.workingDirectory);
    // The icon keeps the target as it was passed, even a relative one, while the local path is
    // made full.
    EXPECT_EQ(link["Icon location"], c.target);
    EXPECT_EQ(link["Icon index"], std::to_string(c.iconIndex));
    EXPECT_EQ(link["Description"], system_integration::kShortcutDescription);
    EXPECT_EQ(NotificationsFor(kShortcut), notifiedBefore + 1);
  }
}

TEST(Shortcut, RecordsTheTargetFile) {
  TempPrefix prefix;
  const char target[] = "C:\\Apps\\Ovelstra\\Ovelstra.exe";
  std::filesystem::create_directories(prefix.Host("C:\\Apps\\Ovelstra"));
  // The target has to exist before the link is written: the size expected below is that of these
  // five characters.
  system_test::WriteText(prefix.Host(target), "12345");
  ASSERT_EQ(WriteShortcutFile(target, kShortcut, 0), 0);
  std::map<std::string, std::string> link = LinkAsLnkinfoReadsIt(prefix.Host(kShortcut));
  EXPECT_EQ(link["File size"], "5 bytes");
  EXPECT_EQ(link["File attribute flags"], "0x00000020");
  // The time differs from run to run, so the test only looks for the zone that is printed with it.
  EXPECT_NE(link["Modification time"].find("UTC"), std::string::npos) << link["Modification time"];
}

TEST(Shortcut, NullTargetWritesNothingButTheShellIsTold) {
  TempPrefix prefix;
  EXPECT_EQ(WriteShortcutFile(nullptr, kShortcut, 0), ERROR_INVALID_PARAMETER);
  // Counted after the direct WriteShortcutFile call, so the one notification more can only come
  // from CreateDesktopShortcut.
  const std::size_t notifiedBefore = NotificationsFor(kShortcut);
  CreateDesktopShortcut(nullptr, "Ovelstra", 0);
  EXPECT_FALSE(std::filesystem::exists(prefix.Host(kShortcut)));
  EXPECT_EQ(NotificationsFor(kShortcut), notifiedBefore + 1);
}

TEST(Shortcut, NoDesktopNoShortcutAndNoNotification) {
  TempPrefix prefix;
  const std::string desktop = prefix.Host("C:\\users\\Public\\Desktop");
  // remove deletes a folder only when it is empty. A plain file then takes its place, so no
  // shortcut can be created below that path.
  std::filesystem::remove(desktop);
  system_test::WriteText(desktop, "not a folder");
  // Counts the whole list rather than using NotificationsFor, so a notification for another path
  // or with other flags fails the test too.
  const std::size_t notificationsBefore = win32::ShellChangeNotifications().size();
  CreateDesktopShortcut("C:\\Apps\\Ovelstra\\Ovelstra.exe", "Ovelstra", 0);
  EXPECT_EQ(win32::ShellChangeNotifications().size(), notificationsBefore);
  EXPECT_EQ(system_test::ReadText(desktop), "not a folder");
}

TEST(Shortcut, ShellLinkObjectNeedsComAndAnsweredInterfaces) {
  TempPrefix prefix;
  IShellLinkA* link = nullptr;
  // Expects COM to be uninitialised on this thread, so a test that ran earlier must not leave an
  // initialisation open.
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                             reinterpret_cast<void**>(&link)),
            CO_E_NOTINITIALIZED);
  ASSERT_EQ(WriteShortcutFile("C:\\a.exe", kShortcut, 0), 0);
  // The writer undid its own initialisation.
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                             reinterpret_cast<void**>(&link)),
            CO_E_NOTINITIALIZED);

  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  // S_FALSE still counts as an initialisation and needs its own CoUninitialize. The one below
  // pairs with it and leaves COM ready for the calls that follow.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  // Serves twice: as a class nobody registered, and further down as an interface the link does not
  // answer.
  const CLSID unknownClass = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  EXPECT_EQ(
      CoCreateInstance(unknownClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&link)),
      REGDB_E_CLASSNOTREG);
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                             reinterpret_cast<void**>(&link)),
            S_OK);
  void* other = nullptr;
  EXPECT_EQ(link->QueryInterface(unknownClass, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  IPersistFile* file = nullptr;
  ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
  // QueryInterface added a reference, so one is left, held by file. The object lives on until
  // file's Release returns 0.
  EXPECT_EQ(link->Release(), 1u);
  const WCHAR nowhere[] = {'Q', ':', '\\', 'n', 'o', '\\', 'x', '.', 'l', 'n', 'k', 0};
  EXPECT_TRUE(FAILED(file->Save(nowhere, TRUE)));
  EXPECT_EQ(file->Release(), 0u);
  CoUninitialize();
}

TEST(Text, MultiByteToWideCharCountsUtf16Units) {
  const struct {
    const char* text;
    // With -1 the terminating NUL is converted and counted, so "C:\a" needs 5 units. A given
    // length adds none: the 5 bytes of "Über" make 4 units, and the 4 bytes of the emoji make 2, a
    // surrogate pair.
    int length;
    std::u16string wide;
  } cases[] = {
      {"C:\\a", -1, u"C:\\a\0"s},
      {"Über", 5, u"Über"},
      {"\xf0\x9f\x98\x80", 4, u"\U0001F600"},
      {"bad \xff", 5, u"bad \uFFFD"},
  };
  for (const auto& c : cases) {
    WCHAR wide[16];
    // A buffer size of 0 writes nothing and returns the number of units needed.
    const int needed = MultiByteToWideChar(CP_ACP, 0, c.text, c.length, nullptr, 0);
    ASSERT_EQ(needed, static_cast<int>(c.wide.size())) << c.text;
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, c.text, c.length, wide, 16), needed);
    EXPECT_EQ(std::u16string(wide, wide + needed), c.wide) << c.text;
    // For a single unit, needed - 1 would be 0, which asks for the size instead of failing.
    if (needed > 1) {
      EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, c.text, c.length, wide, needed - 1), 0);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    }
  }
  WCHAR wide[8];
  // With this flag the stray byte makes the call fail, where the table above expects U+FFFD in its
  // place.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "bad \xff", 5, wide, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

}  // namespace

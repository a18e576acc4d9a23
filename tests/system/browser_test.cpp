// Stand-in only (see CMakeLists.txt): it reads the fresh prefix's files or starts helpers with fork.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system/browser.h"
#include "system_test_support.h"
#include "win32_stand_in/prefix.h"

namespace {

using system_integration::OpenInDefaultBrowser;
using system_test::CopyProgram;
using system_test::CreateKey;
using system_test::SetString;

constexpr char kAddress[] = "https://www.harnwick.example/ovelstra-download-guide-en-win.html";
constexpr char kUserChoice[] = "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\UserChoice";

// One row for Register: a value to store under a key, or just the key.
struct RegistryString {
  HKEY root;
  const char* key;
  const char* name;  // null: the key alone, without values
  std::string data;
};

class DefaultBrowser : public system_test::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    CopyProgram(SYSTEM_TEST_RECORDER, directory.path() + "/bin/recorder");
    CopyProgram(SYSTEM_TEST_RECORDER, directory.path() + "/bin/browser.exe");
    recorder = win32::WindowsPath(directory.path() + "/bin/recorder");
    browser = win32::WindowsPath(directory.path() + "/bin/browser.exe");
  }

  // The command line of a registered browser that records its arguments.
  std::string Command(const std::string& program, const std::string& arguments) const {
    return "\"" + program + "\" " + arguments;
  }

  // Rows with the same key add their values to one key, in the order of the rows. A null name
  // leaves the key without values, which differs from no key at all: the last case of the table
  // expects nothing to start there, although an http command exists.
  void Register(const std::vector<RegistryString>& strings) const {
    for (const RegistryString& string : strings) {
      HKEY key = CreateKey(string.root, string.key);
      if (string.name) {
        // An EXPECT, not an ASSERT, so that the key is still closed after a failure.
        EXPECT_EQ(SetString(key, string.name, string.data), ERROR_SUCCESS);
      }
      RegCloseKey(key);
    }
  }

  std::string recorder;
  std::string browser;
};

// Each row fills a registry, opens kAddress and compares what the recorder wrote. The word after
// the program, such as "html", "htmlfile" or "http", tells which command was taken. In the first
// row --url "%1" --again %1 must give four arguments, the address standing in both places.
TEST_F(DefaultBrowser, RunsTheCommandThatTheRegistryNames) {
  const std::string address = kAddress;
  const struct {
    const char* what;
    std::vector<RegistryString> registry;
    std::vector<std::string> arguments;  // after the working directory; empty: nothing started
  } cases[] = {
      {"the user's choice, \"%1\" twice",
       {{HKEY_CURRENT_USER, kUserChoice, "Progid", "MyBrowser"},
        {HKEY_CLASSES_ROOT, "MyBrowser\\shell\\open\\command", "", Command(recorder, "--url \"%1\" --again %1")}},
       {recorder, "--url", address, "--again", address}},
      {"a user choice without Progid means htmlfile, not the class of .html",
       {{HKEY_CURRENT_USER, kUserChoice, "Hash", "x"},
        {HKEY_CLASSES_ROOT, ".html", "", "HtmlPage"},
        {HKEY_CLASSES_ROOT, "HtmlPage\\shell\\open\\command", "", Command(recorder, "html \"%1\"")},
        {HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", "", Command(recorder, "htmlfile \"%1\"")}},
       {recorder, "htmlfile", address}},
      {"without a user choice, the class of .html",
       {{HKEY_CLASSES_ROOT, ".html", "", "HtmlPage"},
        {HKEY_CLASSES_ROOT, "HtmlPage\\shell\\open\\command", "", Command(recorder, "html \"%1\"")}},
       {recorder, "html", address}},
      {"the first value naming a program",
       {{HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", "", Command(recorder, "first \"%1\"")},
        {HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", "b", Command(browser, "exe \"%1\"")},
        {HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", "c", Command(recorder, "last \"%1\"")}},
       {browser, "exe", address}},
      {"the last value when none names a program",
       {{HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", "", Command(recorder, "first \"%1\"")},
        {HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", "b", Command(recorder, "last \"%1\"")}},
       {recorder, "last", address}},
      {"a command without \"%1\" gets the address as an argument of its own",
       {{HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", "", Command(recorder, "plain")}},
       {recorder, "plain", address}},
      {"no command for the ProgID: the first value of the http command",
       {{HKEY_CURRENT_USER, kUserChoice, "Progid", "Gone"},
        {HKEY_CLASSES_ROOT, "http\\shell\\open\\command", "", Command(recorder, "http \"%1\"")},
        {HKEY_CLASSES_ROOT, "http\\shell\\open\\command", "second", Command(browser, "\"%1\"")}},
       {recorder, "http", address}},
      {"a command key without values starts nothing",
       {{HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", nullptr, ""},
        {HKEY_CLASSES_ROOT, "http\\shell\\open\\command", "", Command(recorder, "http \"%1\"")}},
       {}},
  };
  for (const auto& c : cases) {
    // A new prefix for each row keeps one row's keys from choosing the browser of the next. It
    // goes at the end of the iteration, and the fixture's own prefix is in force again.
    testing_support::TempPrefix casePrefix;
    Register(c.registry);
    OpenInDefaultBrowser(kAddress);
    std::vector<std::string> expected;
    // The record begins with the working directory, so that is put before the row's arguments. A
    // row without arguments leaves expected empty, which is what an absent record must equal.
    if (!c.arguments.empty()) {
      expected.push_back(std::filesystem::current_path().string());
      expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    }
    EXPECT_EQ(Recorded(), expected) << c.what;
  }
}

// Both lookups must fail here: the user's choice names a class that is not registered, and the
// http class has a shell key with no open command below it. Unlike the table's last row, no
// command key can be opened at all.
TEST_F(DefaultBrowser, NothingStartsWhenNoCommandKeyOpens) {
  system_test::WriteText(prefix.directory() + "/classes.reg", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\http\\shell]\n");
  Register({{HKEY_CURRENT_USER, kUserChoice, "Progid", "Gone"}});
  OpenInDefaultBrowser(kAddress);
  EXPECT_TRUE(Recorded().empty());
}

}  // namespace

// The install run as a Windows program under Wine, end to end against the local services:
// tools/headless_install.exe installs the demo product that the build packed and signed,
// starts as the wizard's last page starts it, and refuses a tampered archive and an older
// release without touching the product.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "product/product_constants.h"
#include "support/demo_archives.h"
#include "support/local_services.h"
#include "support/scoped_variable.h"
#include "support/temp_directory.h"
#include "system/process_control.h"
#include "winapi.h"

namespace {

using testing_support::LocalServices;
using testing_support::ScopedVariable;
using testing_support::TempDirectory;

constexpr char kProductKey[] = "Software\\Ovelstra";
constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ovelstra";
// Each file of the demo product as installed, and where the build has it.
const struct {
  const char* installed;
  const char* built;
} kProductFiles[] = {
    {"Ovelstra.exe", OVELSTRA_DEMO_PRODUCT_DIR "/Ovelstra.exe"},
    {"unins000.exe", OVELSTRA_DEMO_PRODUCT_DIR "/unins000.exe"},
    {"readme.txt", OVELSTRA_DEMO_PRODUCT_SOURCE "/readme.txt"},
    {"data\\settings.default.ini", OVELSTRA_DEMO_PRODUCT_SOURCE "/data/settings.default.ini"},
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A value of the installer's (32-bit) view of the local machine; empty when missing.
std::string RegistryText(const char* key, const char* name) {
  char value[1024] = "";
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, nullptr, value, &size) !=
      ERROR_SUCCESS) {
    return "";
  }
  return value;
}

std::string CommonDesktop() {
  char folder[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, folder);
  return folder;
}

// The note the demo product leaves in its temporary folder when it starts; empty when it
// did not start within 20 s. The product holds the note unshared until it is written, so a
// note that reads with text is whole.
std::string StartNote(const std::string& temp) {
  const std::string note = temp + "\\ovelstra-started.txt";
  std::string text = ReadFile(note);
  for (int asked = 0; asked < 200 && text.empty(); ++asked) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    text = ReadFile(note);
  }
  return text;
}

std::string VersionAnswer() {
  return R"({"version": {"mode": "answer", "body": "{\"code\":0,\"durl\":\")" + endpoints::PrimaryMirrorUrl() +
         R"(\"}"}})";
}

class HeadlessInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(services.ready());
    product = chosen.path() + "\\Ovelstra";
  }

  // Runs the installer with the test's own temporary folder, so that tests running at
  // once never share its ovelstra.zip; its exit code, its output in `output`.
  DWORD RunInstaller() {
    const std::string log = temp.path() + "\\output.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = file;
    startup.hStdError = file;
    std::string commandLine = "\"" OVELSTRA_HEADLESS_INSTALL "\" \"" + chosen.path() + "\"";
    PROCESS_INFORMATION process{};
    const ScopedVariable tmp("TMP", temp.path());
    const ScopedVariable tempVariable("TEMP", temp.path());
    const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    CloseHandle(file);
    EXPECT_TRUE(started) << GetLastError();
    if (!started) return ~0u;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    output = ReadFile(log);
    return exitCode;
  }

  void ExpectProductAsBuilt() {
    for (const auto& file : kProductFiles) {
      EXPECT_EQ(ReadFile(product + "\\" + file.installed), ReadFile(file.built)) << file.installed;
    }
  }

  // The install-end report's error field, as the maker would read it.
  std::string ReportedError() {
    const auto reports = services.RequestsTo("report");
    if (reports.empty()) return "";
    const std::string& body = reports.back().body;
    const std::size_t start = body.find("error=");
    return start == std::string::npos ? "" : body.substr(start + 6, body.find('&', start) - start - 6);
  }

  void ExpectNoArchiveLeft() {
    EXPECT_FALSE(std::filesystem::exists(temp.path() + "\\ovelstra.zip"));
  }

  LocalServices services{VersionAnswer()};
  TempDirectory chosen;
  TempDirectory temp;
  std::string product;
  std::string output;
};

TEST_F(HeadlessInstall, InstallsTheSignedDemoProductAndRecordsIt) {
  ASSERT_TRUE(testing_support::ServeArchive(testing_support::DemoArchive(), services.filesDirectory()));
  EXPECT_EQ(RunInstaller(), 0u) << output;
  EXPECT_NE(output.find("status 10"), std::string::npos) << output;
  ExpectProductAsBuilt();
  EXPECT_EQ(RegistryText(kProductKey, "InstallDir"), chosen.path());
  EXPECT_EQ(RegistryText(kUninstallKey, "InstallLocation"), product);
  EXPECT_TRUE(std::filesystem::exists(CommonDesktop() + "\\Ovelstra.lnk"));
  ExpectNoArchiveLeft();
}

// Without a display the product's message box ends at once: its note shows that it ran
// and read the version and directory that the install recorded.
TEST_F(HeadlessInstall, TheInstalledProductStartsAndReadsItsRecord) {
  ASSERT_TRUE(testing_support::ServeArchive(testing_support::DemoArchive(), services.filesDirectory()));
  ASSERT_EQ(RunInstaller(), 0u) << output;
  const TempDirectory productTemp;
  const ScopedVariable tmp("TMP", productTemp.path());
  const ScopedVariable tempVariable("TEMP", productTemp.path());
  ASSERT_TRUE(system_integration::LaunchProduct((product + "\\Ovelstra.exe").c_str(), product.c_str()))
      << GetLastError();
  const std::string note = StartNote(productTemp.path());
  system_integration::StopRunningProduct("Ovelstra.exe");
  EXPECT_EQ(note.rfind("Ovelstra ", 0), 0u) << note;
  EXPECT_TRUE(note.ends_with(" is installed in " + product)) << note;
}

TEST_F(HeadlessInstall, ATamperedArchiveOrAnOlderReleaseLeavesTheProductAsItWas) {
  ASSERT_TRUE(testing_support::ServeArchive(testing_support::DemoArchive(), services.filesDirectory()));
  ASSERT_EQ(RunInstaller(), 0u) << output;

  const std::string served = services.filesDirectory() + "\\ovelstra.zip";
  std::ofstream(served, std::ios::binary | std::ios::app) << "tampered";
  EXPECT_EQ(RunInstaller(), 1u) << output;
  EXPECT_NE(output.find("status -2"), std::string::npos) << output;
  EXPECT_EQ(ReportedError().rfind("archive not authentic", 0), 0u) << ReportedError();
  ExpectProductAsBuilt();
  ExpectNoArchiveLeft();

  ASSERT_TRUE(testing_support::ServeArchive(testing_support::OlderDemoArchive(), services.filesDirectory()));
  EXPECT_EQ(RunInstaller(), 1u) << output;
  EXPECT_NE(output.find("status -2"), std::string::npos) << output;
  EXPECT_EQ(ReportedError(), "archive not authentic: older version 9.2.100");
  ExpectProductAsBuilt();
  ExpectNoArchiveLeft();
}

}  // namespace

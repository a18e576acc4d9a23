// A failed reinstall never costs the user the product: every way a run can fail after
// the product was found in place leaves the product folder exactly as it was, and the
// user's own files survive a reinstall that succeeds.
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "install_fixture.h"
#include "product/product_constants.h"
#include "support/folder_snapshot.h"

namespace {

using fixtures::ReadHostFile;
using fixtures::WriteHostFile;
using install_fixture::InstallFixture;
using install_fixture::kProductDirectory;
using testing_support::FolderSnapshot;
using testing_support::SnapshotOf;
namespace fs = std::filesystem;
using Install = engine::Install;
using InstallStatus = engine::InstallStatus;

constexpr std::size_t kMiB = 1 << 20;

// The first release, as Python's zipfile writes it: a read-only readme, the spared names,
// a desktop.ini that the user will make read-only and system.
constexpr char kFirstRelease[] =
    "  z.writestr('Ovelstra.exe', 'MZ first')\n"
    "  readme = zipfile.ZipInfo('readme.txt', (2020, 1, 2, 3, 4, 6))\n"
    "  readme.external_attr = 0o100444 << 16\n"
    "  z.writestr(readme, 'first readme')\n"
    "  z.writestr('desktop.ini', '[first]')\n"
    "  z.writestr('set.ini', 'shipped settings')\n"
    "  z.writestr('data/hw.db', 'shipped hardware')\n"
    "  z.writestr('bin/lib.dll', 'first lib')\n";

// The next release; bin/lib.dll is stored in the middle of the archive.
std::string NextRelease() {
  return "  z.writestr('Ovelstra.exe', 'MZ second')\n"
         "  z.writestr('readme.txt', 'second readme')\n"
         "  z.writestr('desktop.ini', '[second]')\n"
         "  z.writestr('set.ini', 'shipped settings 2')\n"
         "  z.writestr('data/hw.db', 'shipped hardware 2')\n"
         "  z.writestr('bin/lib.dll', 'second lib')\n"
         "  z.writestr('bin/new.dll', 'new')\n"
         "  z.writestr('docs/manual.txt', 'manual')\n"
         "  z.writestr('docs/big.bin', os.urandom(4 << 20))\n";
}

std::string VersionAnswer(const std::string& durl) {
  return "{\"version\":{\"mode\":\"answer\",\"body\":" +
         testing_support::JsonString("{\"code\":0,\"durl\":\"" + durl + "\"}") + "}";
}

// The primary mirror's URL for another file of its folder.
std::string PrimaryMirrorFile(const std::string& name) {
  const std::string& url = endpoints::kPrimaryMirrorUrl;
  return url.substr(0, url.rfind('/') + 1) + name;
}

// The product as a user has it after living with it: installed by a run, then edited;
// on a 128 MiB volume of its own where the tests run as root.
class InstallTransactionTest : public InstallFixture {
 protected:
  void SetUp() override {
    const std::string apps = prefix_.Host("C:\\Apps");
    fs::create_directories(apps);
    if (::geteuid() == 0 && ::mount("ovelstra-test", apps.c_str(), "tmpfs", 0, "size=128m") == 0) mounted_ = apps;
    InstallFixture::SetUp();
    ServePythonArchive(kFirstRelease);
    ASSERT_TRUE(RunInstall());
    ASSERT_EQ(ReadHostFile(Product() + "/set.ini"), "shipped settings") << "a fresh install gets the shipped copy";
    WriteHostFile(Product() + "/set.ini", "user's settings");
    WriteHostFile(Product() + "/data/hw.db", "user's hardware");
    ASSERT_TRUE(SetFileAttributesA("C:\\Apps\\Ovelstra\\desktop.ini", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
    ASSERT_NE(GetFileAttributesA("C:\\Apps\\Ovelstra\\readme.txt") & FILE_ATTRIBUTE_READONLY, 0u);
    fs::create_directories(Outside());
    WriteHostFile(Outside() + "/letter.txt", "the user's letter");
    fs::create_directory_symlink(Outside(), Product() + "/documents");
    fs::create_directories(Product() + "/empty");
    before_ = SnapshotOf(Product());
  }
  void TearDown() override {
    InstallFixture::TearDown();
    Install::Instance().SetSystemSteps({});
    if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
  }

  std::string Outside() const { return prefix_.Host("C:\\Users\\Public\\Documents"); }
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

  std::string mounted_;
  FolderSnapshot before_;
};

TEST_F(InstallTransactionTest, AReinstallReplacesTheProductAndKeepsTheUsersFiles) {
  ServePythonArchive(NextRelease());

  EXPECT_TRUE(RunInstall());

  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
  EXPECT_EQ(ReadHostFile(Product() + "/set.ini"), "user's settings");
  EXPECT_EQ(ReadHostFile(Product() + "/data/hw.db"), "user's hardware");
  EXPECT_EQ(ReadHostFile(Product() + "/Ovelstra.exe"), "MZ second");
  EXPECT_EQ(ReadHostFile(Product() + "/readme.txt"), "second readme");
  EXPECT_EQ(ReadHostFile(Product() + "/desktop.ini"), "[second]");
  EXPECT_EQ(ReadHostFile(Product() + "/bin/lib.dll"), "second lib");
  EXPECT_EQ(GetFileAttributesA("C:\\Apps\\Ovelstra\\desktop.ini") & FILE_ATTRIBUTE_SYSTEM, 0u);
  EXPECT_FALSE(fs::exists(Product() + "/.install-backup"));
  EXPECT_FALSE(fs::exists(Product() + "/.install-lock"));
  EXPECT_FALSE(fs::is_symlink(Product() + "/documents")) << "links go with the old product, as the clearing did";
  EXPECT_TRUE(fs::is_directory(Product() + "/empty"));
  EXPECT_EQ(ReadHostFile(Outside() + "/letter.txt"), "the user's letter");
}

// Every cause of failure after the product was found: the product stays exactly as it was.
TEST_F(InstallTransactionTest, EveryFailureLeavesTheProductExactlyAsItWas) {
  const std::string volumeFiller = prefix_.Host("C:\\Apps\\filler.bin");
  HANDLE held = INVALID_HANDLE_VALUE;
  bool cancelWhenExtracting = false;
  Install::Instance().SetStatusCallback([&](InstallStatus status) {
    statuses_.push_back(static_cast<int>(status));
    if (cancelWhenExtracting && status == InstallStatus::Extracting) Install::Instance().RequestCancel();
  });
  const struct Cause {
    const char* label;
    bool needsSmallVolume;
    std::string damage;  // Python run on the archive once written, before it is signed
    std::function<void()> arrange;  // before the run
    std::function<void()> duringRun;  // when the running product is stopped, after every check
    std::function<void()> undo;
    std::vector<int> statuses;
    std::string error;  // a regular expression
  } causes[] = {
      {"an entry whose data fails its CRC, in the middle of the archive", false,
       "data = bytearray(open(archive, 'rb').read())\n"
       "data[data.find(b'second lib') + 7] ^= 0x20\n"
       "open(archive, 'wb').write(data)\n",
       [] {}, [] {}, [] {},
       {1, 2, 3, -3}, "TUnzipItem error code05GetLastError\\(\\):\\d+ size \\d+ \\(previous install kept\\)"},
      {"the volume filled up by someone else once the checks passed", true, "", [] {},
       [&] {
         const auto space = fs::space(mounted_);
         std::ofstream(volumeFiller) << std::string(space.available - kMiB, 'f');
       },
       [&] { fs::remove(volumeFiller); }, {1, 2, 3, -3},
       "TUnzipItem error code05GetLastError\\(\\):112 size \\d+ \\(previous install kept\\)"},
      {"a file held open against moving", false, "",
       [&] {
         held = CreateFileA("C:\\Apps\\Ovelstra\\bin\\lib.dll", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
         ASSERT_NE(held, INVALID_HANDLE_VALUE);
       },
       [] {}, [&] { CloseHandle(held); }, {1, 2, 3, -3},
       "could not set aside bin\\\\lib\\.dllGetLastError\\(\\):32 size \\d+ \\(previous install kept\\)"},
      {"the user leaving during the extraction", false, "", [&] { cancelWhenExtracting = true; }, [] {},
       [&] { cancelWhenExtracting = false; }, {1, 2, 3, -3}, "cancelled by user \\(previous install kept\\)"},
      {"a second installer at work on the product", false, "",
       [&] {
         held = CreateFileA("C:\\Apps\\Ovelstra\\.install-lock", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            0, nullptr);
         ASSERT_NE(held, INVALID_HANDLE_VALUE);
       },
       [] {},
       [&] {
         CloseHandle(held);
         DeleteFileA("C:\\Apps\\Ovelstra\\.install-lock");
       },
       {1, -2}, "another install is running"},
  };
  for (const Cause& cause : causes) {
    SCOPED_TRACE(cause.label);
    if (cause.needsSmallVolume && mounted_.empty()) continue;  // mounting needs root
    ServePythonArchive(NextRelease() + cause.damage);
    Install::Instance().SetSystemSteps({[&cause](const std::string&) { cause.duringRun(); }, nullptr, nullptr});
    const std::size_t downloadsBefore = ArchiveDownloads().size();
    statuses_.clear();
    cause.arrange();

    EXPECT_FALSE(Install::Instance().Run(kProductDirectory));

    cause.undo();
    EXPECT_EQ(statuses_, cause.statuses);
    EXPECT_TRUE(std::regex_match(InstallEndError(), std::regex(cause.error))) << InstallEndError();
    ExpectProductAsBefore();
    if (cause.statuses == std::vector<int>{1, -2}) {
      EXPECT_EQ(ArchiveDownloads().size(), downloadsBefore) << "the second installer downloads nothing";
    }
  }
}

// What only the whole archive can show is found before anything changes: each mirror
// in turn serves the refused archive, and the run ends naming the last reason.
TEST_F(InstallTransactionTest, ArchivesThatCannotBeInstalledAreRefusedBeforeAnythingChanges) {
  const struct {
    const char* label;
    std::string archive;
    std::string error;
  } cases[] = {
      {"not a readable ZIP, yet signed",
       NextRelease() + "data = open(archive, 'rb').read()\nopen(archive, 'wb').write(data[:len(data) // 2])\n",
       "archive refused: "},
      {"two names Windows takes for one", NextRelease() + "  z.writestr('BIN/LIB.DLL', 'twin')\n", "archive refused: "},
      {"no main executable", "  z.writestr('readme.txt', 'no program')\n", "archive refused: "},
      {"a name with a control character", NextRelease() + "  z.writestr('bin/bell\\x07.dll', 'x')\n",
       "archive refused: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ServePythonArchive(c.archive);
    const std::size_t downloadsBefore = ArchiveDownloads().size();

    EXPECT_FALSE(RunInstall());

    EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
    EXPECT_TRUE(InstallEndError().starts_with(c.error)) << InstallEndError();
    EXPECT_EQ(ArchiveDownloads().size() - downloadsBefore, 3u) << "every mirror is asked";
    EXPECT_EQ(stops_, 0) << "the running product is left alone";
    ExpectProductAsBefore();
    EXPECT_FALSE(fs::exists(ArchiveOnDisk()));
  }
}

// A mirror serving a refused archive gives way to the next one.
TEST_F(InstallTransactionTest, ARefusedArchiveMovesOnToTheNextMirror) {
  ServePythonArchive("  z.writestr('readme.txt', 'no program')\n", "refused.zip");
  ServePythonArchive(NextRelease());
  services_->SetBehaviour(VersionAnswer(PrimaryMirrorFile("refused.zip")) + "}");

  EXPECT_TRUE(RunInstall());

  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror1", "mirror1", "mirror2"}));
  EXPECT_EQ(ReadHostFile(Product() + "/Ovelstra.exe"), "MZ second");
}

// What the files take on the volume counts, each rounded up to the allocation unit, and
// the old product is not counted as freed. Every mirror serves the same archive, so a
// volume too small is not a reason to ask the next one.
TEST_F(InstallTransactionTest, AnArchiveTheVolumeCannotTakeIsRefusedOnce) {
  if (mounted_.empty()) GTEST_SKIP() << "a small volume of its own needs root";
  ServePythonArchive(
      "  z.writestr('Ovelstra.exe', 'MZ second')\n"
      "  for n in range(30000):\n"
      "    z.writestr('parts/%05d.dat' % n, 'x')\n");

  EXPECT_FALSE(RunInstall());

  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
  EXPECT_EQ(InstallEndError(), "not enough disk space");
  EXPECT_EQ(ArchiveDownloads().size(), 2u) << "the first install and this one, from the first mirror only";
  ExpectProductAsBefore();
}

// Without a temporary folder the archive waits in the run's own folder inside the
// product directory; a file of the user's named like the archive is not touched.
TEST_F(InstallTransactionTest, WithoutATemporaryFolderTheUsersArchiveNamedFileStays) {
  WriteHostFile(Product() + "/ovelstra.zip", "the user's own zip");
  const char* user = std::getenv("USER");
  const std::string previousUser = user ? user : "";
  setenv("USER", std::string(240, 'u').c_str(), 1);
  ServePythonArchive(NextRelease());

  EXPECT_TRUE(RunInstall());

  EXPECT_EQ(Install::Instance().archivePath(), std::string(kProductDirectory) + "\\.install-backup\\ovelstra.zip");
  EXPECT_EQ(ReadHostFile(Product() + "/ovelstra.zip"), "the user's own zip");
  EXPECT_FALSE(fs::exists(Product() + "/.install-backup"));
  if (user) {
    setenv("USER", previousUser.c_str(), 1);
  } else {
    unsetenv("USER");
  }
}

// A run killed in the middle of its extraction (kill -9) leaves a journal; the next run
// reads it before anything else and puts the earlier install back.
TEST_F(InstallTransactionTest, ARunKilledDuringTheExtractionIsUndoneByTheNextRun) {
  std::string program = NextRelease();
  program += "  for n in range(5000):\n    z.writestr('parts/%04d.dat' % n, os.urandom(2000))\n";
  ServePythonArchive(program);
  const std::string parts = Product() + "/parts";

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Killed by itself once a good part of the archive is out, so the kill lands mid-extraction.
    Install::Instance().SetStatusCallback([parts](InstallStatus status) {
      if (status != InstallStatus::Extracting) return;
      std::thread([parts] {
        for (;;) {
          std::error_code error;
          std::size_t written = 0;
          for (auto it = fs::directory_iterator(parts, error); !error && it != fs::directory_iterator(); ++it) ++written;
          if (written >= 50) ::kill(::getpid(), SIGKILL);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }).detach();
    });
    Install::Instance().Run(kProductDirectory);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run ended before it was killed";
  ASSERT_TRUE(fs::exists(Product() + "/.install-backup/journal"));
  ASSERT_NE(SnapshotOf(Product()), before_);

  // The next run finds no archive anywhere, and restores before it downloads.
  services_->SetBehaviour(VersionAnswer(endpoints::kPrimaryMirrorUrl) +
                          ",\"mirror1\":{\"mode\":\"not_found\"},\"mirror2\":{\"mode\":\"not_found\"},"
                          "\"mirror3\":{\"mode\":\"not_found\"}}");
  EXPECT_FALSE(RunInstall());

  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
  ExpectProductAsBefore();
}

}  // namespace

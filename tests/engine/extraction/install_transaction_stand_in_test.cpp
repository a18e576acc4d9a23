// Linux only: reinstalls that need what only the stand-in gives a test. The product on a
// volume of its own (a tmpfs the test mounts, which needs root), a link in the product
// (Wine's CreateSymbolicLinkA makes none), and a run killed mid-extraction in a forked
// copy of the test.
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "install_transaction_fixture.h"

namespace {

using fixtures::ReadHostFile;
using testing_support::SnapshotOf;
using install_fixture::kMiB;
using install_fixture::VersionAnswer;
using Install = engine::Install;
using InstallStatus = engine::InstallStatus;
namespace fs = std::filesystem;

// The product's folder on a 128 MiB volume of its own where the tests run as root.
class InstallTransactionStandInTest : public install_fixture::InstallTransactionTest {
 protected:
  void SetUp() override {
    const std::string apps = fs::path(Product()).parent_path().string();
    if (::geteuid() == 0 && ::mount("ovelstra-test", apps.c_str(), "tmpfs", 0, "size=128m") == 0) mounted_ = apps;
    InstallTransactionTest::SetUp();
  }
  void TearDown() override {
    InstallTransactionTest::TearDown();
    if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
  }

  std::string mounted_;
};

// Every reinstall suite's product holds a link to the user's folder here.
TEST_F(InstallTransactionStandInTest, TheProductHoldsALinkToTheUsersFolder) { EXPECT_TRUE(linked_); }

// The volume filled up by someone else once the checks passed: the product stays exactly
// as it was.
TEST_F(InstallTransactionStandInTest, AVolumeFilledAfterTheChecksLeavesTheProductAsItWas) {
  if (mounted_.empty()) GTEST_SKIP() << "a small volume of its own needs root";
  const std::string volumeFiller = fs::path(mounted_) / "filler.bin";
  Serve("next-release");
  Install::Instance().SetSystemSteps({[&](const std::string&) {
                                        const auto space = fs::space(mounted_);
                                        std::ofstream(volumeFiller) << std::string(space.available - kMiB, 'f');
                                      },
                                      nullptr, nullptr});
  statuses_.clear();

  EXPECT_FALSE(Install::Instance().Run(ProductDirectory()));

  fs::remove(volumeFiller);
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, -3}));
  EXPECT_TRUE(std::regex_match(
      InstallEndError(), std::regex("TUnzipItem error code05GetLastError\\(\\):112 size \\d+ \\(previous install kept\\)")))
      << InstallEndError();
  ExpectProductAsBefore();
}

// What the files take on the volume counts, each rounded up to the allocation unit, and
// the old product is not counted as freed. Every mirror serves the same archive, so a
// volume too small is not a reason to ask the next one.
TEST_F(InstallTransactionStandInTest, AnArchiveTheVolumeCannotTakeIsRefusedOnce) {
  if (mounted_.empty()) GTEST_SKIP() << "a small volume of its own needs root";
  Serve("many-parts");  // Ovelstra.exe and 30,000 files of one byte

  EXPECT_FALSE(RunInstall());

  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
  EXPECT_EQ(InstallEndError(), "not enough disk space");
  EXPECT_EQ(ArchiveDownloads().size(), 2u) << "the first install and this one, from the first mirror only";
  ExpectProductAsBefore();
}

// A run killed in the middle of its extraction (kill -9) leaves a journal; the next run
// reads it before anything else and puts the earlier install back.
TEST_F(InstallTransactionStandInTest, ARunKilledDuringTheExtractionIsUndoneByTheNextRun) {
  Serve("long-extraction");  // the next release and 5,000 parts of 2,000 random bytes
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
    Install::Instance().Run(ProductDirectory());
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

// Linux only: reinstalls that need what only the stand-in gives a test. The product on a
// volume of its own (a tmpfs the test mounts, which needs root; Wine gives a program no
// way to make one), and a link in the product (Wine's CreateSymbolicLinkA makes none).
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install_transaction_fixture.h"

namespace {

using Install = engine::Install;
namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1 << 20;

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

}  // namespace

// Linux only: the product directory on a small volume of its own, a tmpfs that the test
// mounts in the stand-in's prefix (which needs root). A test under Wine has no way to give
// the product directory a volume of its own.
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install_fixture.h"
#include "winapi.h"

namespace {

using fixtures::ReadHostFile;
using fixtures::TreeOf;
using fixtures::WriteHostFile;
using Tree = std::vector<std::string>;
namespace fs = std::filesystem;

// The product directory on a volume of its own, a 128 MiB tmpfs, with the build's
// 64 MiB reserve: archives of zeros declare more than they weigh.
class SmallVolumeInstallTest : public install_fixture::InstallFixture {
 protected:
  static constexpr std::size_t kMiB = 1 << 20;

  void SetUp() override {
    const std::string apps = fs::path(Product()).parent_path().string();
    fs::create_directories(apps);
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs volume needs root";
    if (::mount("ovelstra-test", apps.c_str(), "tmpfs", 0, "size=128m") != 0) {
      GTEST_SKIP() << "mounting a tmpfs at " << apps << " failed: " << std::strerror(errno);
    }
    mounted_ = apps;
    InstallFixture::SetUp();
  }
  void TearDown() override {
    InstallFixture::TearDown();
    if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
  }

  std::string mounted_;
};

// Refused before the product is stopped or touched when what the files take, plus the
// reserve, is more than the volume's free space: the old files stay until the new ones are
// in, so what the clearing would free does not count.
TEST_F(SmallVolumeInstallTest, WhatTheFilesTakeMustFitBesideTheOldProduct) {
  struct ProductFile {
    const char* name;
    std::size_t mebibytes;
    DWORD attributes;
  };
  const struct {
    const char* label;
    std::vector<ProductFile> previous;
    std::size_t unpackedMebibytes;
    bool fits;
  } cases[] = {
      {"larger than the volume", {{"Ovelstra.exe", 0, 0}, {"old.dll", 1, 0}}, 80, false},
      {"fits beside the old product", {{"Ovelstra.exe", 0, 0}, {"old.bin", 10, 0}}, 40, true},
      {"would fit only once the old product is gone", {{"Ovelstra.exe", 0, 0}, {"old.bin", 40, 0}}, 40, false},
      {"spared and system files free nothing",
       {{"Ovelstra.exe", 0, 0}, {"set.ini", 20, 0}, {"sys.dat", 20, FILE_ATTRIBUTE_SYSTEM}},
       40,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(Product());
    fs::create_directories(Product());
    Tree before;
    for (const ProductFile& file : c.previous) {
      WriteHostFile(Product() + "/" + file.name, "before" + std::string(file.mebibytes * kMiB, 'o'));
      if (file.attributes) {
        ASSERT_TRUE(SetFileAttributesA(InProduct(file.name).c_str(), file.attributes));
      }
      before.push_back(file.name);
    }
    std::sort(before.begin(), before.end());
    // Ovelstra.exe and data/zeros.bin, deflated.
    Serve("zeros-" + std::to_string(c.unpackedMebibytes));

    EXPECT_EQ(RunInstall(), c.fits);

    if (c.fits) {
      EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
      EXPECT_EQ(fs::file_size(Product() + "/data/zeros.bin"), c.unpackedMebibytes * kMiB);
      continue;
    }
    EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
    EXPECT_EQ(InstallEndError(), "not enough disk space");
    EXPECT_EQ(stops_, 0) << "the running product is left alone";
    EXPECT_EQ(TreeOf(Product()), before);
    EXPECT_EQ(ReadHostFile(Product() + "/Ovelstra.exe"), "before");
  }
}

}  // namespace

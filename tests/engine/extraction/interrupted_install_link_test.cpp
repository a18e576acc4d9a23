// Linux only: here `documents` is a symbolic link to a folder outside the product, which
// recovery must put back as the link it was and never follow. Wine makes no symbolic links
// or junctions (CreateSymbolicLinkA answers TRUE and makes nothing, setting a reparse point
// is not supported), so the Windows tree cannot build this state.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "interrupted_install_fixture.h"

namespace {

void MakeLinkOutside(const std::string& documents, const std::string& outside) {
  std::filesystem::create_directory_symlink(outside, documents);
}

INSTANTIATE_TEST_SUITE_P(LinkOutside, InterruptedInstallTest,
                         ::testing::Values(DocumentsEntry{"a link to a folder outside", MakeLinkOutside}));

}  // namespace

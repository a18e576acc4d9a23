// An extraction test's folders: the archive the build made for its case, copied to where the
// engine is told to find it, and the destination beside it on the test's own drive.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/extract_archive.h"
#include "extraction_folders.h"
#include "support/fixture_files.h"

class ExtractArchiveTest : public ::testing::Test {
 protected:
  using Tree = std::vector<std::string>;

  void SetUp() override { std::filesystem::create_directories(Host(Windows("Apps"))); }

  std::string Windows(const std::string& relative) const { return folders_.Windows(relative); }
  std::string Host(const std::string& windowsPath) const { return folders_.Host(windowsPath); }
  DWORD AttributesOfANewFile(DWORD given) const { return folders_.AttributesOfANewFile(given); }
  std::string Archive() const { return Windows("Apps\\download.zip"); }
  std::string Destination() const { return Windows("Apps\\Ovelstra"); }
  // The Windows path of `relative` in the destination.
  std::string Extracted(const std::string& relative) const { return Destination() + "\\" + relative; }

  // The archive the build made under `label` (make_extraction_fixtures.py) becomes the download.
  void UseArchive(const std::string& label) {
    const std::string bytes = fixtures::ReadHostFile(std::string(OVELSTRA_EXTRACTION_FIXTURES) + "/" + label + ".zip");
    ASSERT_FALSE(bytes.empty()) << "the build made " << label;
    fixtures::WriteHostFile(Host(Archive()), bytes);
  }
  bool Extract(std::string& errorText) { return engine::ExtractArchive(Archive(), Destination(), errorText); }
  Tree ExtractedTree() const { return fixtures::TreeOf(Host(Destination())); }
  // Everything on the test's drive (the whole prefix on Linux) but the destination and the archive.
  Tree OutsideTheDestination() const {
    const std::string destination = Relative(Destination()) + "/";
    const std::string archive = Relative(Archive());
    Tree tree;
    for (const std::string& path : fixtures::TreeOf(folders_.everything())) {
      if (!path.starts_with(destination) && path != archive) tree.push_back(path);
    }
    return tree;
  }

 private:
  std::string Relative(const std::string& windowsPath) const {
    return std::filesystem::path(Host(windowsPath)).lexically_relative(folders_.everything()).generic_string();
  }

  ExtractionFolders folders_;
};

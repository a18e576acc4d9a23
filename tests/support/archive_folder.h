// A folder of a test's own for the archive files the engine opens: named as the test writes
// them on the host and as the engine opens them. On Linux it is the C: drive of a fresh
// stand-in prefix; on Windows a fresh temporary folder, where both names are the same.
#pragma once

#include <memory>
#include <string>

namespace testing_support {

class ArchiveFolder {
 public:
  ArchiveFolder();
  ~ArchiveFolder();
  ArchiveFolder(const ArchiveFolder&) = delete;
  ArchiveFolder& operator=(const ArchiveFolder&) = delete;

  // The path of the file `name` in the folder as the test writes and reads it.
  std::string Host(const std::string& name) const;
  // The path of the file `name` in the folder as the engine opens it.
  std::string Windows(const std::string& name) const;

 private:
  struct Folder;
  std::unique_ptr<Folder> folder_;
};

}  // namespace testing_support

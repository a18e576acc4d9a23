// A fresh Windows prefix in a temporary directory for the length of a test.
#pragma once

#include <string>

namespace testing_support {

class TempPrefix {
 public:
  TempPrefix();
  ~TempPrefix();
  TempPrefix(const TempPrefix&) = delete;
  TempPrefix& operator=(const TempPrefix&) = delete;

  // Host path of the prefix directory.
  const std::string& directory() const { return directory_; }
  // Host path of a Windows path inside this prefix.
  std::string Host(const std::string& windowsPath) const;

 private:
  std::string directory_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// A fresh, empty temporary directory, removed with everything in it when destroyed.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace testing_support

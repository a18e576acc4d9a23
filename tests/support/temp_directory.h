// A fresh, empty temporary directory for the length of a test, so that tests running at
// the same time never share a file.
#pragma once

#include <string>

namespace testing_support {

class TempDirectory {
 public:
  // stem: the start of the directory's name, to tell whose it is.
  explicit TempDirectory(const char* stem = "ovelstra-test");
  // Removes the directory with everything in it, read-only files too.
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  // The directory's path, in the platform's own form.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace testing_support

// A fresh Windows prefix in a temporary directory for the length of a test.
#pragma once

#include <string>

#include "support/temp_directory.h"

namespace testing_support {

class TempPrefix {
 public:
  TempPrefix();
  ~TempPrefix();
  TempPrefix(const TempPrefix&) = delete;
  TempPrefix& operator=(const TempPrefix&) = delete;

  // Host path of the prefix directory.
  const std::string& directory() const { return folder_.path(); }
  // Host path of a Windows path inside this prefix.
  std::string Host(const std::string& windowsPath) const;

 private:
  TempDirectory folder_;
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace testing_support

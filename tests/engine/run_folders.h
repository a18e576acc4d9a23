// The folders an install run works in for a test: the product directory it is given (a
// Windows path) and a temporary folder of the test's own. On Linux inside a stand-in prefix
// of the test's own, on Windows in folders of its own with TMP pointing at one of them.
#pragma once

#include <memory>
#include <string>

class RunFolders {
 public:
  RunFolders();
  ~RunFolders();
  RunFolders(const RunFolders&) = delete;
  RunFolders& operator=(const RunFolders&) = delete;

  const std::string& productDirectory() const { return productDirectory_; }
  // Where the run keeps its archive: in the temporary folder (a Windows path).
  std::string archivePath() const;
  // The file a Windows path of the run names, as the test reads it.
  std::string Host(const std::string& windowsPath) const;

 private:
  // The platform's folders.
  struct Folders;
  std::unique_ptr<Folders> folders_;
  std::string productDirectory_;
};

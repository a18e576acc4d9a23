// The folders an extraction test works in: the Windows paths the engine is given (the
// archive, the product directory and what lies around them) and the same files as the test
// reads and writes them. On Linux the C: drive of a stand-in prefix of the test's own; on
// Windows a temporary folder of its own standing for that drive, where both names are the same.
#pragma once

#include <memory>
#include <string>

#include "winapi.h"

class ExtractionFolders {
 public:
  ExtractionFolders();
  ~ExtractionFolders();
  ExtractionFolders(const ExtractionFolders&) = delete;
  ExtractionFolders& operator=(const ExtractionFolders&) = delete;

  // The Windows path of `relative` (names joined by '\') below the drive.
  std::string Windows(const std::string& relative) const;
  // The file a Windows path names, as the test reads and writes it.
  std::string Host(const std::string& windowsPath) const;
  // Everything a test's extraction could write into while staying on the drive it was given,
  // as the test reads it: the whole prefix on Linux, the test's folder on Windows.
  const std::string& everything() const;
  // What GetFileAttributesA reports on this drive for a file made with `given`: Windows (and
  // Wine) add the archive bit to every file they make; the stand-in keeps the bits it was given.
  DWORD AttributesOfANewFile(DWORD given) const;

 private:
  // The platform's folders.
  struct Folders;
  std::unique_ptr<Folders> folders_;
};

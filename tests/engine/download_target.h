// Where a download test saves a file: the Windows path the engine is given and the same file
// as the test reads it. On Linux it lies in a stand-in prefix of the test's own (the prefix
// is set for the object's life), on Windows in a temporary folder of its own.
#pragma once

#include <memory>
#include <string>

class DownloadTarget {
 public:
  explicit DownloadTarget(const std::string& fileName);
  ~DownloadTarget();
  DownloadTarget(const DownloadTarget&) = delete;
  DownloadTarget& operator=(const DownloadTarget&) = delete;

  // As the engine is given it.
  const std::string& path() const { return path_; }
  // As the test reads it.
  const std::string& host() const { return host_; }

 private:
  // The platform's folder that holds the file.
  struct Folder;
  std::unique_ptr<Folder> folder_;
  std::string path_;
  std::string host_;
};

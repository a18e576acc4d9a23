// For its lifetime the run finds no temporary folder: the one the platform would name does
// not fit in MAX_PATH.
#pragma once

#include <memory>

class TemporaryFolderGone {
 public:
  TemporaryFolderGone();
  ~TemporaryFolderGone();
  TemporaryFolderGone(const TemporaryFolderGone&) = delete;
  TemporaryFolderGone& operator=(const TemporaryFolderGone&) = delete;

 private:
  // What the platform's temporary folder is made from, and its earlier value.
  struct Setting;
  std::unique_ptr<Setting> setting_;
};

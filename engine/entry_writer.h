// Writes archive entries below one base directory: folders along each name made
// once, files created with the entry's attributes, data and times.
#pragma once

#include <string>
#include <unordered_set>

#include "zip/archive.h"
#include "zip/read_ahead.h"

namespace engine {

class EntryWriter {
 public:
  // A separator is appended to `baseDirectory` when it has none.
  explicit EntryWriter(std::string baseDirectory);

  // Writes entry `index` of `archive` under `name` (relative, sanitised), its data
  // taken from `ahead`. False when the name is unusable below the base, the entry is
  // encrypted or damaged, or its target cannot be made or written.
  bool Write(const zip::Archive& archive, zip::ReadAhead& ahead, std::size_t index, const std::string& name);

 private:
  bool EnsureDirectoriesOf(const std::string& name, bool includingLast);
  bool EnsureDirectoryOnce(const std::string& path);
  bool WriteFile(const zip::Entry& entry, zip::ReadAhead& ahead, std::size_t index, const std::string& name);

  std::string baseDirectory_;
  std::unordered_set<std::string> madeDirectories_;  // made or checked by this writer
};

}  // namespace engine

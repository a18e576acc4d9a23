// One extraction of a ZIP archive: the reading operations that ExtractArchive
// calls, each leaving its result (0 for success) as the latest result.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>

#include "archive_entry_record.h"
#include "archive_result.h"
#include "winapi.h"
#include "zip/archive.h"
#include "zip/read_ahead.h"

namespace engine {

class ArchiveExtractor {
 public:
  ArchiveExtractor() = default;
  ~ArchiveExtractor();
  ArchiveExtractor(const ArchiveExtractor&) = delete;
  ArchiveExtractor& operator=(const ArchiveExtractor&) = delete;

  // Opens the archive at a path, for reading and shared for reading only.
  bool Open(const std::string& archivePath);
  // Reads the archive through a handle the caller keeps open (and closes).
  bool Open(HANDLE archiveFile);
  // Later extractions write below `directory`; a separator is appended when missing.
  int SetBaseDirectory(const std::string& directory);
  // Index -1: record.index becomes the number of entries. Otherwise the record
  // describes that entry, its name sanitised.
  int LookUpEntry(int index, ArchiveEntryRecord& record);
  // Extracts the entry most recently looked up, under `name` below the base directory.
  int ExtractEntry(int index, const std::string& name);
  int Close();
  // The latest result's message, cut to fit and zero-terminated; its length.
  int FormatLatestResult(char* buffer, std::size_t size) const;

  int lastResult() const { return lastResult_; }

 private:
  bool OpenSource(std::unique_ptr<zip::Source> source);
  int Finish(int result) { return lastResult_ = result; }
  int ExtractDirectory(const std::string& name);
  int ExtractFile(int index, const std::string& name);
  int EnsureDirectoriesOf(const std::string& name, bool includingLast);
  bool EnsureDirectoryOnce(const std::string& path);
  zip::ReadAhead& ReadAheadFrom(int index);

  std::unique_ptr<zip::Archive> archive_;
  std::unique_ptr<zip::ReadAhead> readAhead_;  // reads archive_ while it lives
  int lastResult_ = kArchiveOk;
  ArchiveEntryRecord entry_;
  int entryResult_ = kArchiveBadIndex;  // result of the look-up that filled entry_
  HANDLE ownedFile_ = INVALID_HANDLE_VALUE;
  std::string baseDirectory_;
  std::unordered_set<std::string> madeDirectories_;  // made or checked by this extraction
};

}  // namespace engine

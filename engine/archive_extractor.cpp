/*
 * Unpacks a zip archive entry by entry below a base directory. A caller opens the archive, sets
 * the base directory, looks an entry up by index and then extracts that same index under a name of
 * its choice. The look-up leaves its record and result in entry_ and entryResult_, which the
 * extraction relies on for attributes, times and refusal. File data comes through a read-ahead
 * helper that uses the open archive, so the helper must go before the archive, and the archive
 * before its file handle.
 */
#include "archive_extractor.h"

#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include "archive_entry_name.h"
#include "archive_target.h"
#include "engine/archive_source.h"

namespace engine {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

int ResultOf(zip::ReadStatus status) {
  switch (status) {
    case zip::ReadStatus::kOk: return kArchiveOk;
    case zip::ReadStatus::kNoSuchEntry: return kArchiveBadIndex;
    case zip::ReadStatus::kEncrypted: return kArchiveEncrypted;
    case zip::ReadStatus::kUnsupported: return kArchiveUnsupported;
    case zip::ReadStatus::kCorrupt: return kArchiveCorrupt;
    case zip::ReadStatus::kSourceError: return kArchiveCantRead;
    case zip::ReadStatus::kSinkRefused: return kArchiveCantWrite;
  }
  return kArchiveCorrupt;
}

// Keeps the low 32 bits, so a size from 2 GiB up to 4 GiB reads as negative: 3,000,000,000 becomes
// -1,294,967,296.
std::int32_t AsSigned32(std::uint64_t size) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(size)); }

}  // namespace

ArchiveExtractor::~ArchiveExtractor() { Close(); }

bool ArchiveExtractor::Open(const std::string& archivePath) {
  Close();
  ownedFile_ = OpenArchiveFile(archivePath.c_str());
  if (ownedFile_ == INVALID_HANDLE_VALUE) {
    Finish(kArchiveCantOpen);
    return false;
  }
  // ownedFile_ is already set here, so the handle overload recognises it and does not close it. On
  // failure the handle is closed directly, because Close() would replace the reason for the
  // failure with kArchiveNotOpen.
  if (Open(ownedFile_)) return true;
  CloseHandle(ownedFile_);
  ownedFile_ = INVALID_HANDLE_VALUE;
  return false;
}

bool ArchiveExtractor::Open(HANDLE archiveFile) {
  // A handle that comes from outside is never stored in ownedFile_, so Close() leaves it to the
  // caller.
  if (ownedFile_ != archiveFile) Close();
  return OpenSource(std::make_unique<ArchiveSource>(archiveFile));
}

bool ArchiveExtractor::OpenSource(std::unique_ptr<zip::Source> source) {
  readAhead_.reset();
  try {
    archive_ = zip::Archive::Open(std::move(source));
  } catch (const std::bad_alloc&) {
    Finish(kArchiveOutOfMemory);
    return false;
  }
  Finish(archive_ ? kArchiveOk : kArchiveCantOpen);
  return archive_ != nullptr;
}

int ArchiveExtractor::SetBaseDirectory(const std::string& directory) {
  if (!archive_) return Finish(kArchiveNotOpen);
  // Refused because ExtractEntry takes an empty base directory to mean that none was set.
  if (directory.empty()) return Finish(kArchiveCantCreate);
  baseDirectory_ = directory;
  // Entry names are appended directly, so the base must end in a separator: "C:\out" becomes
  // "C:\out\".
  if (!IsSeparator(baseDirectory_.back())) baseDirectory_ += '\\';
  madeDirectories_.clear();
  return Finish(kArchiveOk);
}

int ArchiveExtractor::LookUpEntry(int index, ArchiveEntryRecord& record) {
  if (!archive_) return Finish(kArchiveNotOpen);
  // Asking for the count leaves entry_ alone, so an entry looked up earlier can still be
  // extracted.
  if (index == -1) {
    record = ArchiveEntryRecord{};
    record.index = static_cast<int>(archive_->EntryCount());
    return Finish(kArchiveOk);
  }
  entry_ = ArchiveEntryRecord{};
  entry_.index = index;
  // Each failure is stored before its check, so that a later ExtractEntry for this index returns
  // the same error. The caller's record is written only on success.
  entryResult_ = kArchiveBadIndex;
  if (index < 0 || static_cast<std::size_t>(index) >= archive_->EntryCount()) return Finish(entryResult_);
  const zip::Entry& entry = archive_->EntryAt(static_cast<std::size_t>(index));
  const std::string name = SanitiseEntryName(entry.name);
  entryResult_ = kArchiveBadName;
  // The terminating zero needs a place too: with MAX_PATH at 260, 259 bytes fit and 260 are
  // refused. An embedded zero would cut the name short for readers of the C string.
  if (name.size() >= sizeof entry_.name || name.find('\0') != std::string::npos) return Finish(entryResult_);
  std::memcpy(entry_.name, name.c_str(), name.size() + 1);
  entry_.attributes = EntryAttributes(entry);
  ApplyEntryTimes(entry, {}, entry_);
  entry_.compressedSize = AsSigned32(entry.compressedSize);
  entry_.uncompressedSize = AsSigned32(entry.uncompressedSize);
  record = entry_;
  entryResult_ = kArchiveOk;
  return Finish(entryResult_);
}

int ArchiveExtractor::ExtractEntry(int index, const std::string& name) {
  if (!archive_) return Finish(kArchiveNotOpen);
  if (baseDirectory_.empty()) return Finish(kArchiveCantCreate);
  if (entry_.index != index) return Finish(kArchiveBadIndex);
  if (entryResult_ != kArchiveOk) return Finish(entryResult_);
  // The name comes from the caller and may differ from the sanitised one in the record, so it is
  // checked here again.
  if (LeadsOutsideBase(name)) return Finish(kArchiveBadName);
  try {
    const zip::Entry& entry = archive_->EntryAt(static_cast<std::size_t>(index));
    if (entry.IsDirectory()) return Finish(ExtractDirectory(name));
    return Finish(ExtractFile(index, name));
  } catch (const std::bad_alloc&) {
    return Finish(kArchiveOutOfMemory);
  } catch (const std::system_error&) {  // no thread to read ahead with
    return Finish(kArchiveOutOfMemory);
  }
}

// The base directory, then each directory along `name`, one level at a time. The base
// ends in a separator, so a link there (the user's own choice) is followed; links below it are not.
int ArchiveExtractor::EnsureDirectoriesOf(const std::string& name, bool includingLast) {
  if (!EnsureDirectoryOnce(baseDirectory_)) return kArchiveCantCreate;
  for (std::size_t at = 0; at < name.size(); ++at) {
    // Acts at the first separator after each component, so doubled ones are harmless: "a//b/c.txt"
    // ensures "a" and "a//b" below the base, and leaves "c.txt" to the caller.
    if (IsSeparator(name[at]) && at > 0 && !IsSeparator(name[at - 1]) &&
        !EnsureDirectoryOnce(baseDirectory_ + name.substr(0, at))) {
      return kArchiveCantCreate;
    }
  }
  // With a trailing separator, as in "docs/", the loop has already made the last directory; "docs"
  // still needs this call.
  const bool lastOpen = !name.empty() && !IsSeparator(name.back());
  if (includingLast && lastOpen && !EnsureDirectoryOnce(baseDirectory_ + name)) return kArchiveCantCreate;
  return kArchiveOk;
}

// Thousands of entries share a few hundred folders: each is made or checked once.
bool ArchiveExtractor::EnsureDirectoryOnce(const std::string& path) {
  if (madeDirectories_.contains(path)) return true;
  // Only successes are remembered, so a directory that failed is tried again for the next entry.
  if (!EnsureDirectory(path)) return false;
  madeDirectories_.insert(path);
  return true;
}

int ArchiveExtractor::ExtractDirectory(const std::string& name) { return EnsureDirectoriesOf(name, true); }

int ArchiveExtractor::ExtractFile(int index, const std::string& name) {
  const zip::Entry& entry = archive_->EntryAt(static_cast<std::size_t>(index));
  // Name and encryption are checked before anything is created, so an entry refused here leaves no
  // directories behind.
  if (name.empty() || IsSeparator(name.back())) return kArchiveBadName;
  if (entry.IsEncrypted()) return kArchiveEncrypted;
  if (const int result = EnsureDirectoriesOf(name, false); result != kArchiveOk) return result;

  const HANDLE file = CreateTargetFile(baseDirectory_ + name, entry_.attributes);
  if (file == INVALID_HANDLE_VALUE) return kArchiveCantCreate;
  auto write = [file](const std::uint8_t* data, std::size_t size) {
    DWORD written = 0;
    // A write that stores fewer bytes than asked counts as failed.
    return WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  };
  std::vector<std::uint8_t> localExtraField;
  int result = ResultOf(ReadAheadFrom(index).ReadEntry(static_cast<std::size_t>(index), write, &localExtraField));
  if (result == kArchiveOk) {
    // The look-up had no local header to read, so the times are worked out again from the extra
    // field that reading the entry supplied. They are set after the last write, which would
    // otherwise change the modification time, and failing to set them fails the entry.
    ApplyEntryTimes(entry, localExtraField, entry_);
    if (!SetFileTime(file, &entry_.creationTime, &entry_.accessTime, &entry_.modificationTime)) {
      result = kArchiveCantWrite;
    }
  }
  CloseHandle(file);
  return result;
}

// Entries are inflated on a helper thread while earlier ones are written; asked out of
// order, the helper starts anew from the entry asked for.
zip::ReadAhead& ArchiveExtractor::ReadAheadFrom(int index) {
  const auto at = static_cast<std::size_t>(index);
  if (!readAhead_ || !readAhead_->Reaches(at)) {
    readAhead_.reset();  // the old helper stops before the new one reads
    readAhead_ = std::make_unique<zip::ReadAhead>(*archive_, at);
  }
  return *readAhead_;
}

int ArchiveExtractor::Close() {
  const bool wasOpen = archive_ != nullptr;
  // Reverse order of dependence: the helper reads from the archive, and the archive reads through
  // the handle.
  readAhead_.reset();
  archive_.reset();
  if (ownedFile_ != INVALID_HANDLE_VALUE) {
    CloseHandle(ownedFile_);
    ownedFile_ = INVALID_HANDLE_VALUE;
  }
  return Finish(wasOpen ? kArchiveOk : kArchiveNotOpen);
}

int ArchiveExtractor::FormatLatestResult(char* buffer, std::size_t size) const {
  return FormatArchiveResult(lastResult_, buffer, size);
}

}  // namespace engine

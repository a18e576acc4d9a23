#include "entry_writer.h"

#include <vector>

#include "archive_entry_name.h"
#include "archive_target.h"
#include "ascii_text.h"
#include "entry_metadata.h"
#include "winapi.h"

namespace engine {

namespace {

// The Win32 path limit; a name that cannot fit it cannot be a file below the base either.
bool IsUsableName(const std::string& name) {
  return !name.empty() && name.size() < MAX_PATH && name.find('\0') == std::string::npos && !LeadsOutsideBase(name);
}

}  // namespace

EntryWriter::EntryWriter(std::string baseDirectory) : baseDirectory_(std::move(baseDirectory)) {
  if (!baseDirectory_.empty() && !IsSeparator(baseDirectory_.back())) baseDirectory_ += '\\';
}

bool EntryWriter::Write(const zip::Archive& archive, zip::ReadAhead& ahead, std::size_t index,
                        const std::string& name) {
  if (!IsUsableName(name)) return false;
  const zip::Entry& entry = archive.EntryAt(index);
  if (entry.IsDirectory()) return EnsureDirectoriesOf(name, true);
  return WriteFile(entry, ahead, index, name);
}

// The base directory, then each directory along `name`, one level at a time. The base
// ends in a separator, so a link there (the user's own choice) is followed; links below it are not.
bool EntryWriter::EnsureDirectoriesOf(const std::string& name, bool includingLast) {
  if (!EnsureDirectoryOnce(baseDirectory_)) return false;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (IsSeparator(name[at]) && at > 0 && !IsSeparator(name[at - 1]) &&
        !EnsureDirectoryOnce(baseDirectory_ + name.substr(0, at))) {
      return false;
    }
  }
  const bool lastOpen = !IsSeparator(name.back());
  return !includingLast || !lastOpen || EnsureDirectoryOnce(baseDirectory_ + name);
}

// Thousands of entries share a few hundred folders: each is made or checked once.
bool EntryWriter::EnsureDirectoryOnce(const std::string& path) {
  if (madeDirectories_.contains(path)) return true;
  if (!EnsureDirectory(path)) return false;
  madeDirectories_.insert(path);
  return true;
}

bool EntryWriter::WriteFile(const zip::Entry& entry, zip::ReadAhead& ahead, std::size_t index,
                            const std::string& name) {
  if (IsSeparator(name.back()) || entry.IsEncrypted()) return false;
  if (!EnsureDirectoriesOf(name, false)) return false;
  const HANDLE file = CreateTargetFile(baseDirectory_ + name, EntryAttributes(entry));
  if (file == INVALID_HANDLE_VALUE) return false;
  auto write = [file](const std::uint8_t* data, std::size_t size) {
    DWORD written = 0;
    return ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  };
  std::vector<std::uint8_t> localExtraField;
  bool written = ahead.ReadEntry(index, write, &localExtraField) == zip::ReadStatus::kOk;
  if (written) {
    const EntryTimes times = TimesOfEntry(entry, localExtraField);
    written = SetFileTime(file, &times.creationTime, &times.accessTime, &times.modificationTime) != FALSE;
  }
  CloseHandle(file);
  return written;
}

}  // namespace engine

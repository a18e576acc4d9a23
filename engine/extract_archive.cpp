#include "engine/extract_archive.h"

#include "archive_extractor.h"

namespace engine {

namespace {

constexpr std::size_t kMessageBufferSize = 1024;

template <typename Opening>
bool Extract(const Opening& open, const std::string& archivePath, const std::string& destination,
             std::string& errorText) {
  if (destination.empty() || archivePath.empty()) {
    errorText = "param error code:01";
    return false;
  }
  ArchiveExtractor extractor;
  if (!open(extractor)) {
    char message[kMessageBufferSize];
    extractor.FormatLatestResult(message, sizeof message);
    errorText = "OpenZip error code 02 " + archivePath + " " + message;
    return false;
  }
  if (extractor.SetBaseDirectory(destination) != kArchiveOk) {
    errorText = "TSetUnzipBaseDir error code03";
    extractor.Close();
    return false;
  }
  ArchiveEntryRecord record;
  if (extractor.LookUpEntry(-1, record) != kArchiveOk) {
    errorText = "TGetZipItem error code04";
    extractor.Close();
    return false;
  }
  const int count = record.index;
  for (int index = 0; index < count; ++index) {
    extractor.LookUpEntry(index, record);
    if (extractor.ExtractEntry(index, record.name) != kArchiveOk) {
      errorText = "TUnzipItem error code05";
      extractor.Close();
      return false;
    }
  }
  extractor.Close();
  return true;
}

}  // namespace

bool ExtractArchive(const std::string& archivePath, const std::string& destination, std::string& errorText) {
  return Extract([&](ArchiveExtractor& extractor) { return extractor.Open(archivePath); }, archivePath, destination,
                 errorText);
}

bool ExtractArchive(HANDLE archiveFile, const std::string& archivePath, const std::string& destination,
                    std::string& errorText) {
  return Extract([&](ArchiveExtractor& extractor) { return extractor.Open(archiveFile); }, archivePath, destination,
                 errorText);
}

}  // namespace engine

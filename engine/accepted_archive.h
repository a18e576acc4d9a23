// The downloaded archive that passed every check, held open from its checks to its
// extraction so that the bytes checked are the bytes extracted.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "archive_inspection.h"
#include "engine/archive_source.h"
#include "zip/archive.h"

namespace engine {

struct AcceptedArchive {
  std::optional<HeldArchiveFile> file;
  std::unique_ptr<zip::Archive> archive;  // reads through `file`
  ArchiveInspection inspection;
  std::string verifiedVersion;  // named by the verified trusted comment

  // Lets go of the file, so that it can be deleted.
  void Release() {
    archive.reset();
    file.reset();
  }
};

}  // namespace engine

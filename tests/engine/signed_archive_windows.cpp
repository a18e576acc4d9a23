#include "signed_archive.h"

#include "product/product_constants.h"
#include "support/demo_archives.h"

std::string ServeSignedArchive(const std::string& filesDirectory) {
  // The build signs the demo product as the installer's own version.
  return testing_support::ServeArchive(testing_support::DemoArchive(), filesDirectory) ? product::productVersion : "";
}

// The archives the build made for these tests (make_zip_fixtures.py), read where it put them.
#pragma once

#include <string>

#include "support/fixture_files.h"

namespace zip_fixtures {

inline std::string Read(const std::string& name) {
  return fixtures::ReadHostFile(std::string(OVELSTRA_ZIP_FIXTURES) + "/" + name);
}

}  // namespace zip_fixtures

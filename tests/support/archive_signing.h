// Signing archives for tests and benchmarks the way the maker does (tools/sign_archive.sh),
// with the build's local key, which the local flavour trusts.
#pragma once

#include <string>

#include "product/product_constants.h"

namespace testing_support {

// Writes `archive`.minisig claiming `claimedVersion`; true when signing succeeded.
bool SignWithLocalKey(const std::string& archive, const std::string& claimedVersion = product::productVersion);

}  // namespace testing_support

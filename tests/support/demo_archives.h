// The demo product's archives as the build packed and signed them with the local key
// (tools/demo_product), for tests that serve a real product from the local mirrors. A
// Windows test cannot run the host's signing tool, so these are made before it runs.
#pragma once

#include <string>

namespace testing_support {

// The current release, signed as the installer's own version; its signature beside it
// with ".minisig" added.
std::string DemoArchive();
// The same bytes signed as the older release 9.2.100.
std::string OlderDemoArchive();

// Copies an archive and its signature into the mirrors' folder as ovelstra.zip and
// ovelstra.zip.minisig; false when either copy fails.
bool ServeArchive(const std::string& archive, const std::string& filesDirectory);

}  // namespace testing_support

// The archives the install-run suites serve, made and signed at build time by
// make_install_run_fixtures.py: one folder per case holding what the mirrors serve for it.
#pragma once

#include <string>

namespace install_fixture {

// The folder of a case.
std::string BuiltCase(const std::string& name);

// Puts the case's files into the mirrors' folder in place of earlier ones of the same names
// (an archive and its signature, whichever the case leaves out is removed); false when a copy
// fails.
bool ServeBuiltCase(const std::string& name, const std::string& filesDirectory);

}  // namespace install_fixture

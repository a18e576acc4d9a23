// Making real archives and signatures for the extraction tests with the public
// tools (Info-ZIP zip, Python's zipfile, minisign), and reading back results.
#pragma once

#include <string>

#include "support/fixture_files.h"

namespace fixtures {

// Runs a command through the shell; its exit status.
int RunShell(const std::string& command);
// Runs a Python program (zipfile, os and time already imported) in `directory`.
int RunPython(const std::string& directory, const std::string& program);
// The argument quoted for the shell.
std::string Quoted(const std::string& text);

// A minisign key pair without a password in `directory` (key.pub, key.sec);
// the base64 line of the public key.
std::string MakeSigningKey(const std::string& directory, const std::string& stem = "key");
// The trusted comment the maker signs the installer's own release with.
inline constexpr char kMakersComment[] = "product=ovelstra version=9.2.190 file=ovelstra.zip";

// Signs `file` into `file`.minisig with `trustedComment`: prehashed by default,
// legacy with `legacy`.
void Sign(const std::string& file, const std::string& secretKey, const std::string& trustedComment = kMakersComment,
          bool legacy = false);

}  // namespace fixtures

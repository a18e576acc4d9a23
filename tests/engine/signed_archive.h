// The archive the signature suite's mirrors serve, signed with the local key: on Linux a
// made-up archive signed by the host's tool as the test runs, on Windows (where a test
// cannot run that tool) the demo product as the build signed it.
#pragma once

#include <string>

// Puts ovelstra.zip and ovelstra.zip.minisig into the mirrors' folder; the version the
// signature names, empty when that failed.
std::string ServeSignedArchive(const std::string& filesDirectory);

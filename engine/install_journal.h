// The record a reinstall writes before it moves the first file: what it sets aside and
// what extraction may create, as paths relative to the product directory. With it, a
// run killed at any point can be finished or undone by the next one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct InstallJournal {
  std::vector<std::string> setAside;        // moved into the backup, in order; item i is named "<i>"
  std::vector<std::string> createdFiles;    // written by extraction, in order
  std::vector<std::string> createdFolders;  // did not exist before; parents before children
};

// Writes the journal to `path` durably: a temporary file beside it, flushed, then
// renamed over it. False when any step failed (the journal is then not there).
bool WriteInstallJournal(const InstallJournal& journal, const std::string& path);

// Nullopt when the file is missing or is not a whole journal.
std::optional<InstallJournal> ReadInstallJournal(const std::string& path);

}  // namespace engine

/*
 * Keeps TMP at 303 characters, over MAX_PATH's 260, while setting_ lives.
 */
#include "temporary_folder_gone.h"

#include <string>

#include "support/scoped_variable.h"

// GetTempPathA answers TMP first, however long.
struct TemporaryFolderGone::Setting {
  testing_support::ScopedVariable tmp{"TMP", "C:\\" + std::string(300, 't')};
};

TemporaryFolderGone::TemporaryFolderGone() : setting_(std::make_unique<Setting>()) {}

// Defaulted here because unique_ptr's deleter needs Setting complete.
TemporaryFolderGone::~TemporaryFolderGone() = default;

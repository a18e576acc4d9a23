/*
 * Swaps USER for a 240-character name while the object lives, then restores what was there.
 */
#include "temporary_folder_gone.h"

#include <cstdlib>
#include <optional>
#include <string>

// The stand-in names the user's folder after USER.
struct TemporaryFolderGone::Setting {
  std::optional<std::string> previousUser;
};

TemporaryFolderGone::TemporaryFolderGone() : setting_(std::make_unique<Setting>()) {
  // Copied before setenv, which may invalidate getenv's pointer; stays empty if USER was unset.
  if (const char* user = std::getenv("USER")) setting_->previousUser = user;
  setenv("USER", std::string(240, 'u').c_str(), 1);
}

TemporaryFolderGone::~TemporaryFolderGone() {
  if (setting_->previousUser) {
    setenv("USER", setting_->previousUser->c_str(), 1);
  } else {
    unsetenv("USER");
  }
}

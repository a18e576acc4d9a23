// The product's shortcut on the all-users desktop.
#pragma once

namespace system_integration {

inline constexpr char kShortcutDescription[] = "Start Ovelstra";

// Puts "<name>.lnk" on the all-users desktop, pointing at target, and tells the shell.
void CreateDesktopShortcut(const char* target, const char* name, int iconIndex);

// Writes a shell link to target at linkPath: 0 when the shell-link object was created and
// asked to save, 87 for a null target, otherwise the failing HRESULT of the object or of its
// IPersistFile interface.
int WriteShortcutFile(const char* target, const char* linkPath, int iconIndex);

}  // namespace system_integration

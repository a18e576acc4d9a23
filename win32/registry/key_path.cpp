/*
 * Turns what a caller names, a predefined root or a subkey string, into the root and path under
 * which a hive stores the key.
 */
#include "key_path.h"

#include <string_view>

namespace win32::registry {

std::optional<Root> PredefinedRoot(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return Root::ClassesRoot;
  if (key == HKEY_CURRENT_USER) return Root::CurrentUser;
  if (key == HKEY_LOCAL_MACHINE) return Root::LocalMachine;
  return std::nullopt;
}

std::string JoinPath(const std::string& parent, const char* subKey) {
  std::string path = parent;
  std::string_view rest = subKey ? subKey : "";
  while (!rest.empty()) {
    const std::size_t separator = rest.find('\\');
    const std::string_view component = rest.substr(0, separator);
    if (!component.empty()) {
      if (!path.empty()) path += '\\';
      path.append(component);
    }
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
  }
  return path;
}

std::string InView(Root root, const std::string& path, REGSAM access) {
  if (root != Root::LocalMachine || !(access & KEY_WOW64_32KEY)) return path;
  const std::string lower = LowerAscii(path);
  if (lower != "software" && lower.rfind("software\\", 0) != 0) return path;
  // A path already in the 32-bit view stays as it is, so the node is never inserted twice.
  if (lower == "software\\wow6432node" || lower.rfind("software\\wow6432node\\", 0) == 0) return path;
  // The 8 is the length of "software": Software\Foo becomes Software\WOW6432Node\Foo, with the
  // caller's spelling kept.
  return path.substr(0, 8) + "\\WOW6432Node" + path.substr(8);
}

bool AsksForBothViews(REGSAM access) {
  return (access & KEY_WOW64_32KEY) && (access & KEY_WOW64_64KEY);
}

}  // namespace win32::registry

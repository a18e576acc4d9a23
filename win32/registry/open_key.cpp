/*
 * Ties key handles to a root, a path and an access mask, and tells whether the key behind a handle
 * still exists. Each OpenKey remembers how often its path had been deleted when it was opened;
 * NoteDeletedKey raises that count and KeyLives compares the two.
 */
#include "open_key.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "key_path.h"

namespace win32::registry {
namespace {

std::mutex deletionsMutex;
std::map<std::pair<Root, std::string>, unsigned> deletions;  // by root and lower-cased path

unsigned DeletionsOf(Root root, const std::string& path) {
  std::lock_guard<std::mutex> lock(deletionsMutex);
  auto found = deletions.find({root, LowerAscii(path)});
  return found == deletions.end() ? 0 : found->second;
}

}  // namespace

OpenKey::OpenKey(Root root, std::string path, REGSAM access)
    : root(root), path(std::move(path)), access(access), deletionsWhenOpened(DeletionsOf(root, this->path)) {}

std::optional<OpenKey> ResolveKey(HKEY key) {
  if (std::optional<Root> root = PredefinedRoot(key)) return OpenKey(*root, "", KEY_ALL_ACCESS);
  const OpenKey* open = win32::HandleAs<OpenKey>(key);
  if (!open) return std::nullopt;
  return *open;
}

HKEY RegisterKey(OpenKey key) {
  return static_cast<HKEY>(win32::RegisterHandle(std::make_unique<OpenKey>(std::move(key))));
}

std::optional<std::string> SubKeyPath(const OpenKey& base, const char* subKey, REGSAM access) {
  if (subKey && subKey[0] == '\\') return std::nullopt;
  const std::string path = JoinPath(base.path, subKey);
  // The view is applied only directly below a root; a path under an opened subkey keeps the view
  // its base was opened in.
  return base.path.empty() ? InView(base.root, path, access) : path;
}

bool KeyLives(const Hive& hive, const OpenKey& key) {
  // Finding the path is not enough: a key opened at count 0, deleted and created again is found,
  // but the count is now 1, so the old handle stays dead.
  return hive.Find(key.path) && DeletionsOf(key.root, key.path) == key.deletionsWhenOpened;
}

void NoteDeletedKey(Root root, const std::string& path) {
  std::lock_guard<std::mutex> lock(deletionsMutex);
  ++deletions[{root, LowerAscii(path)}];
}

}  // namespace win32::registry

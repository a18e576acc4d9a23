// One registry hive in memory: its keys (by path, case-insensitive) and their values
// (in the order they were first set), and its REGEDIT4 text form.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/registry.h"
#include "win32/types.h"

namespace win32::registry {

struct Value {
  std::string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct Key {
  std::string path;  // below the root, components separated by "\"; empty for the root
  std::vector<Value> values;

  const Value* FindValue(std::string_view name) const;
  void SetValue(Value value);
  // The values after it move up one place; false when there is no such value.
  bool RemoveValue(std::string_view name);
};

class Hive {
 public:
  explicit Hive(std::string rootName);

  const std::string& rootName() const { return rootName_; }
  const Key* Find(std::string_view path) const;
  Key* Find(std::string_view path);
  // The key and every missing key above it; an existing key is returned as it is.
  Key& Create(std::string_view path);
  // Drops the key alone, not the keys below it; false when there is no such key.
  bool Remove(std::string_view path);
  std::vector<const Key*> SubKeys(std::string_view path) const;

  std::string ToText() const;

 private:
  std::string rootName_;
  std::map<std::string, Key> keys_;  // by lower-cased path
};

struct ParseResult {
  std::optional<Hive> hive;
  int errorLine = 0;
  std::string error;
};

// Reads REGEDIT4 text whose keys all lie under the hive's root.
ParseResult ParseHive(std::string_view text, const std::string& rootName);

// ASCII lower case, the registry's rule for comparing names.
std::string LowerAscii(std::string_view text);

}  // namespace win32::registry

/*
 * Turns files and lnkinfo output into maps and lines that a test can compare. The registry reader
 * goes through the hive file line by line, remembers whether it is inside the wanted section, and
 * takes name and data apart with QuotedAt. The shortcut reader leaves the binary format to lnkinfo
 * and splits its report at colons.
 */
#include "state_readers.h"

#include <fstream>

#include "child_process.h"

namespace e2e {

namespace {

// A quoted REGEDIT4 string starting at text[position]; backslash escapes the next character.
std::optional<std::string> QuotedAt(const std::string& text, std::size_t& position) {
  // On success position ends just behind the closing quote, so calls can be chained: in
  // "Version"="9.2.190" the name ends with position 9, at the equals sign, and the data starts at
  // 10.
  if (position >= text.size() || text[position] != '"') return std::nullopt;
  std::string value;
  for (++position; position < text.size(); ++position) {
    if (text[position] == '\\' && position + 1 < text.size()) {
      value += text[++position];
    } else if (text[position] == '"') {
      ++position;
      return value;
    } else {
      value += text[position];
    }
  }
  return std::nullopt;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  const auto last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::optional<std::map<std::string, std::string>> ReadRegistryKey(const std::string& hiveFile,
                                                                   const std::string& keyName) {
  std::optional<std::map<std::string, std::string>> values;
  bool inKey = false;
  for (const std::string& line : ReadLines(hiveFile)) {
    if (!line.empty() && line[0] == '[') {
      inKey = line == "[" + keyName + "]";
      // The map exists from the header on, which tells a key without values (empty map) from an
      // absent key (nullopt).
      if (inKey) values.emplace();
      continue;
    }
    if (!inKey) continue;
    std::size_t position = line.rfind("@", 0) == 0 ? 1 : 0;
    const std::optional<std::string> name = position == 1 ? std::optional<std::string>("@") : QuotedAt(line, position);
    if (!name || position >= line.size() || line[position] != '=') continue;
    ++position;
    // Data that does not start with a quote, such as a dword, is left out without an error.
    if (std::optional<std::string> data = QuotedAt(line, position)) (*values)[*name] = *data;
  }
  return values;
}

std::optional<std::map<std::string, std::string>> ReadShortcut(const std::string& linkFile) {
  const CommandResult result = RunCommand({"lnkinfo", linkFile});
  if (result.exitCode != 0) return std::nullopt;
  std::map<std::string, std::string> fields;
  for (const std::string& line : SplitLines(result.output)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    fields.try_emplace(Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
  }
  return fields;
}

}  // namespace e2e

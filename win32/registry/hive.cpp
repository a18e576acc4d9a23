/*
 * Keeps a registry hive as a sorted map from lower-cased paths to keys, and converts it to and
 * from REGEDIT4 text. ToText writes each value through ValueLine; ParseHive joins continued lines,
 * then feeds key lines to Hive::Create and value lines to ParseValueLine and Key::SetValue. The
 * two directions must stay in step, since whatever ValueLine emits has to be readable by
 * ParseValueLine. Lookups ignore ASCII case, while keys and values keep the spelling they were
 * first given.
 */
#include "hive.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace win32::registry {
namespace {

bool SameName(std::string_view a, std::string_view b) { return LowerAscii(a) == LowerAscii(b); }

// Escapes backslashes and quotes so that QuotedText finds the right closing quote: C:\a becomes
// "C:\\a".
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// Bytes 1, 0 and 255 give 01,00,ff. No bytes give an empty string, which HexList reads back as an
// empty list.
std::string HexBytes(const std::vector<BYTE>& data) {
  std::string hex;
  char byte[4];
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::snprintf(byte, sizeof byte, "%02x", data[i]);
    if (i) hex += ',';
    hex += byte;
  }
  return hex;
}

// A REG_SZ goes out as a quoted string only when reading it back gives the same bytes.
bool WritableAsString(const Value& value) {
  // Data without a final zero must go out as hex, because ParseValueLine appends a zero to each
  // quoted string and would lengthen it.
  if (value.type != REG_SZ || value.data.empty() || value.data.back() != 0) return false;
  for (std::size_t i = 0; i + 1 < value.data.size(); ++i) {
    BYTE c = value.data[i];
    // A line break inside the quotes would split the value over two lines when LogicalLines reads
    // it.
    if (c == 0 || c == '\n' || c == '\r') return false;
  }
  return true;
}

std::string ValueLine(const Value& value) {
  std::string line = value.name.empty() ? "@" : Quoted(value.name);
  line += '=';
  if (WritableAsString(value)) {
    line += Quoted(std::string(value.data.begin(), value.data.end() - 1));
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    char dword[16];
    // The bytes are stored lowest first, so 10 00 00 00 is written as dword:00000010. The top byte
    // is made unsigned before its shift to keep it out of a signed int's sign bit.
    const unsigned number = value.data[0] | value.data[1] << 8 | value.data[2] << 16 | unsigned(value.data[3]) << 24;
    std::snprintf(dword, sizeof dword, "dword:%08x", number);
    line += dword;
  } else if (value.type == REG_BINARY) {
    line += "hex:" + HexBytes(value.data);
  } else {
    char kind[24];
    // Carries the type number along, so unusual types survive, as does a REG_DWORD whose data is
    // not four bytes long.
    std::snprintf(kind, sizeof kind, "hex(%x):", static_cast<unsigned>(value.type));
    line += kind + HexBytes(value.data);
  }
  return line;
}

// A cursor over one line. Take and TakeWord move it only on a match, which lets ParseValueLine try
// one form after another from the same place. The position never passes the end of the line, as
// substr in TakeWord requires.
class LineParser {
 public:
  explicit LineParser(std::string_view line) : line_(line) {}

  bool AtEnd() const { return position_ >= line_.size(); }
  bool Take(char c) {
    if (AtEnd() || line_[position_] != c) return false;
    ++position_;
    return true;
  }
  bool TakeWord(std::string_view word) {
    if (line_.substr(position_, word.size()) != word) return false;
    position_ += word.size();
    return true;
  }
  std::optional<std::string> QuotedText() {
    if (!Take('"')) return std::nullopt;
    std::string text;
    while (!AtEnd()) {
      char c = line_[position_++];
      if (c == '"') return text;
      if (c == '\\') {
        if (AtEnd()) return std::nullopt;
        c = line_[position_++];
      }
      text += c;
    }
    return std::nullopt;
  }
  std::optional<unsigned long> HexNumber(std::size_t maxDigits) {
    std::size_t start = position_;
    while (!AtEnd() && position_ - start < maxDigits && std::isxdigit(static_cast<unsigned char>(line_[position_]))) {
      ++position_;
    }
    if (position_ == start) return std::nullopt;
    // Callers ask for at most eight digits, so the number fits in 32 bits and stoul cannot
    // overflow.
    return std::stoul(std::string(line_.substr(start, position_ - start)), nullptr, 16);
  }
  std::optional<std::vector<BYTE>> HexList() {
    std::vector<BYTE> bytes;
    while (!AtEnd()) {
      std::optional<unsigned long> byte = HexNumber(2);
      if (!byte) return std::nullopt;
      bytes.push_back(static_cast<BYTE>(*byte));
      // A comma may end the list, so "01," gives one byte, but "01,,02" fails for want of digits
      // and "123" fails because 3 follows 12 without a comma.
      if (!AtEnd() && !Take(',')) return std::nullopt;
    }
    return bytes;
  }

 private:
  std::string_view line_;
  std::size_t position_ = 0;
};

std::optional<Value> ParseValueLine(std::string_view line) {
  LineParser parser(line);
  Value value;
  if (!parser.Take('@')) {
    std::optional<std::string> name = parser.QuotedText();
    if (!name) return std::nullopt;
    value.name = *name;
  }
  if (!parser.Take('=')) return std::nullopt;
  if (std::optional<std::string> text = parser.QuotedText()) {
    value.type = REG_SZ;
    value.data.assign(text->begin(), text->end());
    // Restores the terminating zero that ValueLine leaves out of the quotes.
    value.data.push_back(0);
  } else if (parser.TakeWord("dword:")) {
    std::optional<unsigned long> number = parser.HexNumber(8);
    if (!number) return std::nullopt;
    value.type = REG_DWORD;
    for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<BYTE>(*number >> shift));
  } else if (parser.TakeWord("hex:")) {
    std::optional<std::vector<BYTE>> bytes = parser.HexList();
    if (!bytes) return std::nullopt;
    value.type = REG_BINARY;
    value.data = *bytes;
  } else if (parser.TakeWord("hex(")) {
    std::optional<unsigned long> type = parser.HexNumber(8);
    if (!type || !parser.TakeWord("):")) return std::nullopt;
    std::optional<std::vector<BYTE>> bytes = parser.HexList();
    if (!bytes) return std::nullopt;
    value.type = static_cast<DWORD>(*type);
    value.data = *bytes;
  } else {
    return std::nullopt;
  }
  // Leftover text rejects the whole line: dword:123456789 stops after eight digits with the 9
  // unread.
  if (!parser.AtEnd()) return std::nullopt;
  return value;
}

// The text's lines, with hex continuations ("...,\" followed by an indented line) joined.
std::vector<std::pair<int, std::string>> LogicalLines(std::string_view text) {
  std::vector<std::pair<int, std::string>> lines;
  bool continuing = false;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (continuing) {
      // On a line of blanks the search gives npos, which min turns into the line's length, so the
      // whole line is erased.
      line.erase(0, std::min(line.find_first_not_of(" \t"), line.size()));
      lines.back().second += line;
    } else {
      lines.emplace_back(number, line);
    }
    // Tests the joined line, so a continuation can itself be continued. The "=hex" test keeps
    // other lines that end in a backslash apart. The joined line keeps the number of its first
    // physical line for error messages.
    continuing = !lines.back().second.empty() && lines.back().second.back() == '\\' &&
                 lines.back().second.find("=hex") != std::string::npos;
    if (continuing) lines.back().second.pop_back();
  }
  return lines;
}

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Compares plain character ranges, so the result does not depend on the locale and bytes above
    // 127 stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The pointer is good only until the key's values change, since SetValue and RemoveValue can move
// the vector's elements.
const Value* Key::FindValue(std::string_view name) const {
  for (const Value& value : values) {
    if (SameName(value.name, name)) return &value;
  }
  return nullptr;
}

// Replacing a value keeps its place and the spelling of its name; only type and data change.
void Key::SetValue(Value value) {
  for (Value& existing : values) {
    if (SameName(existing.name, value.name)) {
      existing.type = value.type;
      existing.data = std::move(value.data);
      return;
    }
  }
  values.push_back(std::move(value));
}

bool Key::RemoveValue(std::string_view name) {
  auto found = std::find_if(values.begin(), values.end(), [name](const Value& value) { return SameName(value.name, name); });
  if (found == values.end()) return false;
  values.erase(found);
  return true;
}

// The root key sits under the empty path from the start, and Remove refuses that path.
Hive::Hive(std::string rootName) : rootName_(std::move(rootName)) { keys_.emplace("", Key{}); }

const Key* Hive::Find(std::string_view path) const {
  auto found = keys_.find(LowerAscii(path));
  return found == keys_.end() ? nullptr : &found->second;
}

Key* Hive::Find(std::string_view path) {
  auto found = keys_.find(LowerAscii(path));
  return found == keys_.end() ? nullptr : &found->second;
}

Key& Hive::Create(std::string_view path) {
  // For A\B\C this creates A and then A\B before the key itself. Repeated calls for a parent do no
  // harm, because try_emplace leaves an existing key and its spelling alone.
  for (std::size_t separator = path.find('\\'); separator != std::string_view::npos;
       separator = path.find('\\', separator + 1)) {
    Create(path.substr(0, separator));
  }
  auto [position, inserted] = keys_.try_emplace(LowerAscii(path));
  if (inserted) position->second.path = std::string(path);
  return position->second;
}

bool Hive::Remove(std::string_view path) { return !path.empty() && keys_.erase(LowerAscii(path)) == 1; }

std::vector<const Key*> Hive::SubKeys(std::string_view path) const {
  const std::string prefix = path.empty() ? std::string() : LowerAscii(path) + '\\';
  std::vector<const Key*> subKeys;
  for (const auto& [lowerPath, key] : keys_) {
    if (lowerPath.size() > prefix.size() && lowerPath.compare(0, prefix.size(), prefix) == 0 &&
        lowerPath.find('\\', prefix.size()) == std::string::npos) {
      subKeys.push_back(&key);
    }
  }
  return subKeys;
}

std::string Hive::ToText() const {
  std::string text = "REGEDIT4\n";
  for (const auto& [lowerPath, key] : keys_) {
    // A key without values shows through its subkeys, as regedit's own files do.
    if (key.values.empty() && (key.path.empty() || !SubKeys(key.path).empty())) continue;
    text += "\n[" + rootName_ + (key.path.empty() ? "" : "\\" + key.path) + "]\n";
    for (const Value& value : key.values) text += ValueLine(value) + '\n';
  }
  return text;
}

// All or nothing: the hive is moved into the result only after the last line, so any error leaves
// result.hive empty. A key listed twice is merged, and a repeated value takes its last setting.
ParseResult ParseHive(std::string_view text, const std::string& rootName) {
  ParseResult result;
  Hive hive(rootName);
  Key* current = nullptr;
  bool sawHeader = false;
  for (const auto& [number, line] : LogicalLines(text)) {
    if (line.empty() || line[0] == ';') continue;
    auto fail = [&result, number = number](const char* reason) {
      result.errorLine = number;
      result.error = reason;
      return result;
    };
    if (!sawHeader) {
      if (line != "REGEDIT4") return fail("the file does not start with REGEDIT4");
      sawHeader = true;
    } else if (line[0] == '[') {
      // Searching from the right lets a key name contain a closing bracket itself.
      const std::size_t close = line.rfind(']');
      if (close == std::string::npos || close + 1 != line.size()) return fail("a key line lacks its closing bracket");
      const std::string name = line.substr(1, close - 1);
      if (name == rootName) {
        current = &hive.Create("");
      } else if (name.size() > rootName.size() + 1 && name.compare(0, rootName.size(), rootName) == 0 &&
                 name[rootName.size()] == '\\') {
        // The pointer stays valid while later keys are created, because a map does not move its
        // elements.
        current = &hive.Create(name.substr(rootName.size() + 1));
      } else {
        return fail("a key lies outside this file's root");
      }
    } else {
      if (!current) return fail("a value comes before any key");
      std::optional<Value> value = ParseValueLine(line);
      if (!value) return fail("a value line cannot be read");
      current->SetValue(std::move(*value));
    }
  }
  // Reached when the text is empty or holds only blank lines and comments.
  if (!sawHeader) {
    result.errorLine = 1;
    result.error = "the file does not start with REGEDIT4";
    return result;
  }
  result.hive = std::move(hive);
  return result;
}

}  // namespace win32::registry

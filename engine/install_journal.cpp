/*
 * Turns an InstallJournal into line-based text and back. Writing escapes each path, frames the
 * entries between a header and an end line, flushes the text to a temporary file and renames that
 * over the journal. Reading loads the file whole and gives a journal only if both frame lines and
 * every entry between them parse, so a torn or foreign file yields nothing instead of a partial
 * list. The order within each list survives the round trip.
 */
#include "install_journal.h"

#include <cstdio>

#include "winapi.h"

namespace engine {

namespace {

constexpr char kHeader[] = "ovelstra install journal 1";
constexpr char kEnd[] = "end";
constexpr char kSetAside = 'M';
constexpr char kCreatedFile = 'F';
constexpr char kCreatedFolder = 'D';

// Names on disk may hold any byte but NUL; line breaks and the escape itself are escaped.
std::string Escaped(const std::string& path) {
  std::string text;
  for (const char c : path) {
    // As a signed char, a byte from 0x80 up would be negative, pass the test below and be escaped
    // too.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == '%') {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      text += escape;
    } else {
      text += c;
    }
  }
  return text;
}

// Accepts only the capital digits that Escaped writes; -1 marks any other character.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescaped(const std::string& text) {
  std::string path;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      path += text[at];
      continue;
    }
    // An escape cut off by the end of the text, or with a bad digit, refuses the whole path.
    if (at + 2 >= text.size() || HexValue(text[at + 1]) < 0 || HexValue(text[at + 2]) < 0) return std::nullopt;
    // For "%0A" this is 0 * 16 + 10 = 10, a line feed.
    path += static_cast<char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
    at += 2;
  }
  return path;
}

std::string JournalText(const InstallJournal& journal) {
  std::string text = std::string(kHeader) + "\n";
  auto add = [&text](char kind, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) text += std::string(1, kind) + " " + Escaped(path) + "\n";
  };
  add(kSetAside, journal.setAside);
  add(kCreatedFile, journal.createdFiles);
  add(kCreatedFolder, journal.createdFolders);
  return text + kEnd + "\n";
}

bool WriteDurably(const std::string& path, const std::string& text) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                     written == text.size() && FlushFileBuffers(file);
  // Closed before WriteInstallJournal renames the file: this handle shares with no one, so leaving
  // it open would block the move.
  CloseHandle(file);
  return whole;
}

std::optional<std::string> WholeFile(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string text;
  char buffer[65536];
  DWORD read = 0;
  // A successful read of zero bytes is the end of the file; a failed one discards what was
  // gathered.
  bool readable = true;
  while ((readable = ReadFile(file, buffer, sizeof buffer, &read, nullptr) != FALSE) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  if (!readable) return std::nullopt;
  return text;
}

}  // namespace

bool WriteInstallJournal(const InstallJournal& journal, const std::string& path) {
  const std::string temporary = path + ".new";
  if (!WriteDurably(temporary, JournalText(journal))) {
    DeleteFileA(temporary.c_str());
    return false;
  }
  if (MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileA(temporary.c_str());
  return false;
}

std::optional<InstallJournal> ReadInstallJournal(const std::string& path) {
  const std::optional<std::string> text = WholeFile(path);
  if (!text || !text->starts_with(std::string(kHeader) + "\n")) return std::nullopt;
  InstallJournal journal;
  // The array's size counts its closing NUL, which stands in for the header's line feed: 26
  // characters + 1 = 27, where the first entry starts.
  std::size_t at = sizeof kHeader;
  while (at < text->size()) {
    const std::size_t end = text->find('\n', at);
    if (end == std::string::npos) return std::nullopt;
    const std::string line = text->substr(at, end - at);
    at = end + 1;
    // Nothing may follow the end line, and a file that runs out before it is refused below.
    if (line == kEnd) return at == text->size() ? std::optional(journal) : std::nullopt;
    const std::optional<std::string> entry = line.size() > 2 && line[1] == ' ' ? Unescaped(line.substr(2)) : std::nullopt;
    if (!entry) return std::nullopt;
    switch (line[0]) {
      case kSetAside: journal.setAside.push_back(*entry); break;
      case kCreatedFile: journal.createdFiles.push_back(*entry); break;
      case kCreatedFolder: journal.createdFolders.push_back(*entry); break;
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace engine

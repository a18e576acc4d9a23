#include "system/browser.h"

#include <algorithm>
#include <cstring>

namespace system_integration {
namespace {

constexpr char kUserChoiceKey[] =
    "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\UserChoice";
constexpr char kPlaceholder[] = "%1";

// The text of a value (up to its first NUL, 260 bytes at most) into progId; unchanged on failure.
void ReadProgId(HKEY key, const char* valueName, std::string& progId) {
  char buffer[260] = "";
  DWORD size = sizeof buffer;
  if (RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS) {
    progId.assign(buffer, strnlen(buffer, size));
  }
}

// The user's choice for web addresses; only when that key is missing, the class of ".html".
std::string FindProgId() {
  std::string progId = "htmlfile";
  HKEY key = nullptr;
  if (RegOpenKeyA(HKEY_CURRENT_USER, kUserChoiceKey, &key) == ERROR_SUCCESS) {
    ReadProgId(key, "Progid", progId);
    RegCloseKey(key);
  } else if (RegOpenKeyA(HKEY_CLASSES_ROOT, ".html", &key) == ERROR_SUCCESS) {
    ReadProgId(key, nullptr, progId);
    RegCloseKey(key);
  }
  return progId;
}

// The first value naming a program, else the last value; false for a key without values.
bool CommandFromValues(HKEY commandKey, std::string& command) {
  std::vector<std::string> texts;
  CollectValueData(commandKey, texts);
  if (texts.empty()) return false;
  command = texts.back();
  for (const std::string& text : texts) {
    if (text.find(".exe") != std::string::npos) {
      command = text;
      break;
    }
  }
  return true;
}

bool CommandFromFirstValue(HKEY commandKey, std::string& command) {
  char name[256];
  DWORD nameLength = sizeof name;
  char data[256];
  DWORD dataSize = sizeof data;
  if (RegEnumValueA(commandKey, 0, name, &nameLength, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &dataSize) !=
      ERROR_SUCCESS) {
    return false;
  }
  command.assign(data, strnlen(data, dataSize));
  return true;
}

// The address goes where the command has "%1", else after the command as an argument of its own.
void RunWithAddress(std::string command, const char* address) {
  if (command.find(kPlaceholder) != std::string::npos) {
    ReplaceAll(command, kPlaceholder, address);
  } else {
    command = command + " " + address;
  }
  char commandLine[1024];
  // A cut command line would run something else: one that does not fit is not run.
  if (command.size() >= sizeof commandLine) return;
  std::memcpy(commandLine, command.c_str(), command.size() + 1);
  WinExec(commandLine, SW_SHOW);
}

}  // namespace

void OpenInDefaultBrowser(const char* address) {
  const std::string progId = FindProgId();
  HKEY classesRoot = nullptr;
  if (RegOpenKeyA(HKEY_CLASSES_ROOT, nullptr, &classesRoot) != ERROR_SUCCESS) return;
  HKEY commandKey = nullptr;
  std::string command;
  bool found = false;
  if (RegOpenKeyExA(classesRoot, (progId + "\\shell\\open\\command").c_str(), 0, KEY_ALL_ACCESS, &commandKey) ==
      ERROR_SUCCESS) {
    found = CommandFromValues(commandKey, command);
  } else if (RegOpenKeyExA(classesRoot, "http\\shell\\open\\command", 0, KEY_ALL_ACCESS, &commandKey) ==
             ERROR_SUCCESS) {
    found = CommandFromFirstValue(commandKey, command);
  }
  if (found) RunWithAddress(command, address);
  if (commandKey) RegCloseKey(commandKey);
  RegCloseKey(classesRoot);
}

void CollectValueData(HKEY key, std::vector<std::string>& texts) {
  DWORD valueCount = 0;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valueCount, nullptr, nullptr, nullptr,
                   nullptr);
  std::vector<char> name(16383);
  std::vector<char> data(16384);
  for (DWORD index = 0; index < valueCount; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    if (RegEnumValueA(key, index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      continue;
    }
    std::fill(data.begin(), data.end(), '\0');
    DWORD dataSize = static_cast<DWORD>(data.size() - 1);
    // Data that does not fit leaves the buffer undefined on Windows: such a value is left out.
    if (RegQueryValueExA(key, name.data(), nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &dataSize) !=
        ERROR_SUCCESS) {
      continue;
    }
    texts.emplace_back(data.data());
  }
}

void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement) {
  if (text.empty() || pattern.empty() || pattern == replacement) return;
  std::string replaced;
  std::size_t start = 0;
  for (std::size_t found = text.find(pattern); found != std::string::npos; found = text.find(pattern, start)) {
    replaced.append(text, start, found - start);
    replaced += replacement;
    start = found + pattern.size();
  }
  replaced.append(text, start, std::string::npos);
  text = std::move(replaced);
}

}  // namespace system_integration

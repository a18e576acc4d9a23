// system/ against one table of cases with the answers Windows gives: registration, the
// shortcut file read back through the shell-link object, stopping and starting processes,
// the browser command from the registry, ReplaceAll and CollectValueData. Built twice from
// this source: against the Linux stand-in, and against the real system libraries (run
// under Wine); both must give the same answers. Prints one line per mismatch; exits
// non-zero on any. An argument runs only the cases whose name holds it.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "product/chosen_directory.h"
#include "product/product_constants.h"
#include "system/browser.h"
#include "system/process_control.h"
#include "system/registration.h"
#include "support/differential_table.h"
#include "system/shortcut.h"
#include "winapi.h"

namespace {

// The build folder as Windows sees it: the host's root is drive Z: on both sides.
std::string FromHost(const std::string& hostPath) {
  // "/build/x" becomes "Z:\build\x".
  std::string path = "Z:" + hostPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The test runs in this folder; the helper programs' copies are in its "programs".
const std::string kFolder = FromHost(SYSTEM_DIFFERENTIAL_FOLDER);
// These constants are initialised from top to bottom, each from those above it, so their order
// matters.
const std::string kPrograms = kFolder + "\\programs";
const std::string kRecorder = kPrograms + "\\rec.exe";
// The blanks and parentheses are deliberate test matter: the launch cases need correct quoting to
// start a program from here.
const std::string kProductFolder = kPrograms + "\\Program Files (x86)\\Ovelstra";
constexpr char kAddress[] = "https://h.example/p?a=1&b=2";

// Outputs name the folders by placeholders, so the table holds no build path.
std::string Placeheld(std::string text) {
  // kPrograms begins with kFolder, so it has to be replaced first. The other way round, the
  // recorder's path would become "<folder>\programs\rec.exe" instead of "<programs>\rec.exe".
  system_integration::ReplaceAll(text, kPrograms, "<programs>");
  system_integration::ReplaceAll(text, kFolder, "<folder>");
  return text;
}

std::string ErrorText(DWORD error) { return "error " + std::to_string(error); }

std::string Hex(HRESULT value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
  return text;
}

// --- Files. ----------------------------------------------------------------------------

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// False while the file is missing or still held by the rename that made it.
bool ReadWholeFile(const std::string& path, std::string& text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Appends block by block, so the caller passes an empty string. A failing read ends the loop
  // just as the end of the file does.
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0) text.append(buffer, count);
  CloseHandle(file);
  return true;
}

// What a started recorder wrote to record.txt in `folder` ("" for the test's own), its
// lines joined by " | "; waits for it at most 20 seconds.
std::string AwaitRecord(const std::string& folder) {
  const std::string path = folder.empty() ? "record.txt" : folder + "\\record.txt";
  std::string text;
  // 400 polls of 50 ms make the 20 seconds. The first successful read is complete, because the
  // recorder writes record.part and renames it only after closing it.
  for (int wait = 0; wait < 400 && !ReadWholeFile(path, text); ++wait) Sleep(50);
  if (!Exists(path)) return "nothing started";
  // The record must go, or the next case would read it as its own. Only a sharing violation is
  // worth another try, for at most 100 tries of 50 ms; any other error ends the loop.
  for (int wait = 0; wait < 100 && !DeleteFileA(path.c_str()) && GetLastError() == ERROR_SHARING_VIOLATION; ++wait) {
    Sleep(50);
  }
  std::string joined;
  // "a\n\nb\n" becomes "a |  | b": an empty argument stays visible as an empty place, while the
  // final newline adds nothing. A last line without a newline is still taken, and a carriage
  // return before the newline is dropped.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    joined += (joined.empty() ? "" : " | ") + line;
    start = end + 1;
  }
  return Placeheld(joined);
}

// --- Registry. -------------------------------------------------------------------------

constexpr char kTestKey[] = "Software\\OvelstraDifferential";

// Creates the key when needed and stores exactly the bytes given. No terminator is added, so a
// case can store text without one. view picks the 32-bit or 64-bit registry; 0 leaves the
// process's default.
LONG SetValue(HKEY root, const std::string& path, const char* name, DWORD type, const std::string& bytes,
              REGSAM view = 0) {
  HKEY key = nullptr;
  LONG result = RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | view,
                                nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) return result;
  result = RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
  return result;
}

// Counts the terminating NUL in, as REG_SZ data should have it: "abc" is stored as 4 bytes.
LONG SetText(HKEY root, const std::string& path, const char* name, const std::string& text, REGSAM view = 0) {
  return SetValue(root, path, name, REG_SZ, std::string(text.c_str(), text.size() + 1), view);
}

// Deletes the key and then each key above it up to its first component, where empty.
void DeleteKeyPath(HKEY root, std::string path, REGSAM view = 0) {
  while (!path.empty()) {
    // The result is ignored on purpose. A key that has subkeys is refused and stays, so for
    // "http\shell\open\command" the walk tries four keys and leaves those that other keys still
    // hang from. Values do not protect a key: one with values but no subkeys is deleted.
    RegDeleteKeyExA(root, path.c_str(), view, 0);
    const std::size_t separator = path.find_last_of('\\');
    path = separator == std::string::npos ? "" : path.substr(0, separator);
  }
}

// A failure comes back as text such as "error 2", so that it takes part in the comparison like a
// value does.
std::string QueryText(HKEY root, const std::string& path, const char* name, REGSAM view) {
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | view, &key);
  if (opened != ERROR_SUCCESS) return ErrorText(static_cast<DWORD>(opened));
  char buffer[1024] = "";
  // One byte less than the zeroed buffer, so that data stored without a terminator still ends in a
  // NUL. Data above 1023 bytes gives an error text.
  DWORD size = sizeof buffer - 1;
  const LONG read = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? std::string(buffer) : ErrorText(static_cast<DWORD>(read));
}

// --- Registration. ---------------------------------------------------------------------

std::string RegisteredValues() {
  using system_integration::kProductKeyPath;
  using system_integration::kUninstallKeyPath;
  // Clears the product key first, so that values from an earlier run cannot pass for ones written
  // now.
  DeleteKeyPath(HKEY_LOCAL_MACHINE, kProductKeyPath, KEY_WOW64_32KEY);
  // The directory reaches RegisterInstallation through this global, not as an argument. It is
  // expected back unchanged as InstallDir, and with \Ovelstra added as InstallLocation.
  product::chosenDirectory = "C:\\Apps";
  std::string text = system_integration::RegisterInstallation(product::productVersion) ? "written" : "not written";
  for (const char* name : {"InstallDir", "Version", "AllUser"}) {
    text += std::string("; ") + name + "=" + QueryText(HKEY_LOCAL_MACHINE, kProductKeyPath, name, KEY_WOW64_32KEY);
  }
  for (const char* name : {"DisplayName", "UninstallString", "DisplayIcon", "Publisher", "HelpLink", "DisplayVersion",
                           "InstallLocation"}) {
    text += std::string("; ") + name + "=" + QueryText(HKEY_LOCAL_MACHINE, kUninstallKeyPath, name, KEY_WOW64_32KEY);
  }
  return text;
}

// Where the 32-bit view's key shows in the 64-bit view.
std::string RegisteredViews() {
  product::chosenDirectory = "C:\\Apps";
  system_integration::RegisterInstallation(product::productVersion);
  // Both reads use the 64-bit view. The plain path must fail with error 2 (not found), while the
  // same value shows below WOW6432Node, which is where Windows keeps the 32-bit view of this key.
  return "64-bit view: " + QueryText(HKEY_LOCAL_MACHINE, "Software\\Ovelstra", "InstallDir", KEY_WOW64_64KEY) +
         "; under WOW6432Node: " +
         QueryText(HKEY_LOCAL_MACHINE, "Software\\WOW6432Node\\Ovelstra", "InstallDir", KEY_WOW64_64KEY);
}

// A registry value byte for byte: a text's terminator is part of bytes, added with Terminated
// where a case wants one.
struct StoredValue {
  const char* name;
  DWORD type;
  std::string bytes;
};

// ReadPreviousInstallation's answer after the product key was given exactly these values.
std::string PreviousInstallation(const std::vector<StoredValue>& values) {
  // SetValue creates the key again with the first value, so an empty list leaves no key at all.
  // The "no key" case relies on that.
  DeleteKeyPath(HKEY_LOCAL_MACHINE, system_integration::kProductKeyPath, KEY_WOW64_32KEY);
  for (const StoredValue& value : values) {
    SetValue(HKEY_LOCAL_MACHINE, system_integration::kProductKeyPath, value.name, value.type, value.bytes,
             KEY_WOW64_32KEY);
  }
  // A function that reports success without filling one of these would show "unset" in the answer.
  // After a failure only the returned number is told.
  std::string directory = "unset";
  std::string version = "unset";
  const int read = system_integration::ReadPreviousInstallation(directory, version);
  if (read != 0) return std::to_string(read);
  return "0, InstallDir " + directory + ", Version " + version;
}

// The text with its terminating NUL as part of the data: "1.2" becomes 4 bytes.
std::string Terminated(const std::string& text) { return std::string(text.c_str(), text.size() + 1); }

// --- Shortcut. -------------------------------------------------------------------------

std::vector<WCHAR> Wide(const std::string& text) {
  // IPersistFile::Load wants a wide path. The length -1 makes the conversion include the
  // terminator, so a path may have at most MAX_PATH - 1 characters.
  std::vector<WCHAR> wide(MAX_PATH, 0);
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), MAX_PATH);
  return wide;
}

// The link's fields as the shell-link object reads them from the file.
std::string ShortcutFields(const std::string& linkPath) {
  CoInitialize(nullptr);
  IShellLinkA* link = nullptr;
  IPersistFile* file = nullptr;
  std::string text;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    reinterpret_cast<void**>(&link));
  // Each step runs only if the one before it succeeded, so result ends as the first failure. That
  // is how a missing link file shows as 0x80070002 and a missing folder as 0x80070003.
  if (SUCCEEDED(result)) result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (SUCCEEDED(result)) result = file->Load(Wide(linkPath).data(), STGM_READ);
  if (SUCCEEDED(result)) {
    char path[MAX_PATH] = "";
    char directory[MAX_PATH] = "";
    char icon[MAX_PATH] = "";
    char description[MAX_PATH] = "";
    // Starts at a value that no case expects, so an index that was not filled in shows as a
    // mismatch.
    int iconIndex = -1;
    WIN32_FIND_DATAA target{};
    // SLGP_RAWPATH asks for the path as stored, with environment variables unexpanded. The size
    // told below comes from the target data the link gives: 5 for the five-byte file one case
    // makes, 0 for targets that do not exist.
    link->GetPath(path, MAX_PATH, &target, SLGP_RAWPATH);
    link->GetWorkingDirectory(directory, MAX_PATH);
    link->GetIconLocation(icon, MAX_PATH, &iconIndex);
    link->GetDescription(description, MAX_PATH);
    text = std::string("path ") + path + "; directory " + directory + "; icon " + icon + "," +
           std::to_string(iconIndex) + "; description " + description + "; size " +
           std::to_string(target.nFileSizeLow);
  } else {
    text = "not read: " + Hex(result);
  }
  // A pointer is still null when its step was not reached. Both objects have to be released before
  // CoUninitialize, which may unload the code behind them.
  if (file) file->Release();
  if (link) link->Release();
  CoUninitialize();
  return Placeheld(text);
}

std::string TempFolder() {
  char temp[MAX_PATH + 1] = "";
  GetTempPathA(sizeof temp, temp);
  // GetTempPathA ends its answer with a backslash, so the name follows directly. main creates this
  // folder before the first case.
  return std::string(temp) + "system-differential";
}

std::string WrittenShortcut(const char* target, int iconIndex) {
  const std::string linkPath = TempFolder() + "\\Ovelstra.lnk";
  // Without this a link left by an earlier case would be read back. The null target case needs the
  // file to be missing: it expects 87 and then "not read: 0x80070002".
  DeleteFileA(linkPath.c_str());
  const int result = system_integration::WriteShortcutFile(target, linkPath.c_str(), iconIndex);
  return std::to_string(result) + "; " + ShortcutFields(linkPath);
}

// --- Processes. ------------------------------------------------------------------------

// Starts a program from the folder of copies; its process id, 0 when it did not start.
DWORD Start(const std::string& relativePath) {
  const std::string program = kPrograms + "\\" + relativePath;
  // CreateProcessA takes a writable command line, hence the string of its own. The quotes keep a
  // path with blanks together as the first argument.
  std::string commandLine = "\"" + program + "\"";
  STARTUPINFOA startupInfo;
  GetStartupInfoA(&startupInfo);
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startupInfo, &started)) {
    return 0;
  }
  // Closing the handles does not end the process. From here on it is known by its id alone, which
  // Stop and Snapshot work with.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return started.dwProcessId;
}

void Stop(DWORD processId) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
  // A process that has already ended can no longer be opened, and then there is nothing to stop.
  // StoppedCopies counts on this when it calls Stop for every copy it started.
  if (!process) return;
  TerminateProcess(process, 1);
  CloseHandle(process);
}

// Every listed process: its id and executable's name.
std::vector<std::pair<DWORD, std::string>> Snapshot() {
  std::vector<std::pair<DWORD, std::string>> processes;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return processes;
  PROCESSENTRY32 entry{};
  // Process32First fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    processes.push_back({entry.th32ProcessID, entry.szExeFile});
  }
  CloseHandle(snapshot);
  return processes;
}

std::string SnapshotOfStartedCopy() {
  const DWORD child = Start("stop\\1\\Ovelstra.exe");
  if (!child) return "not started: " + ErrorText(GetLastError());
  std::string text = "not listed";
  for (const auto& [id, name] : Snapshot()) {
    // Looked up by id, so that the text is the name the snapshot itself gives for this process and
    // not the one asked for.
    if (id == child) text = name;
  }
  Stop(child);
  return text;
}

// The names, sorted, of those of `started` that a snapshot still lists.
std::string StillListed(const std::vector<std::pair<DWORD, std::string>>& started) {
  std::set<std::string> names;
  for (const auto& [id, listedName] : Snapshot()) {
    for (const auto& [startedId, name] : started) {
      // The name is compared as well, because Windows may give the id of an ended process to a new
      // one. The set sorts by byte value, capitals first, which is the order the expected text
      // must follow: "MyOvelstra.exe" comes first and "ovelstra.exe.bak" last.
      if (id == startedId && listedName == name) names.insert(name);
    }
  }
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : " ") + name;
  return text.empty() ? "none" : text;
}

// Copies of the product and look-alikes run; the installer, itself named like the product,
// stops them and must survive. Says which copies are still listed after it.
std::string StoppedCopies(const std::string& expectedSurvivors) {
  std::vector<std::pair<DWORD, std::string>> started;
  int folder = 1;
  // The first three names differ only in case and must all be stopped. The other four merely
  // contain the product's name, or part of it, and must survive.
  for (const char* name : {"Ovelstra.exe", "OVELSTRA.EXE", "ovelstra.exe", "MyOvelstra.exe", "Ovelstra.dll.exe",
                           "NotOvelstra.exe", "ovelstra.exe.bak"}) {
    // Each copy has a numbered folder of its own, from stop\1 to stop\7, since names that differ
    // only in case cannot share a Windows folder.
    const DWORD id = Start("stop\\" + std::to_string(folder++) + "\\" + name);
    if (!id) return std::string("not started: ") + name + ", " + ErrorText(GetLastError());
    started.push_back({id, name});
  }
  Start("probe\\Ovelstra.exe");
  // The record has to be awaited before looking at the processes: the probe writes it after its
  // stopping is done. Had it stopped itself, this would say "nothing started" after the full wait.
  const std::string probe = AwaitRecord("");
  // Termination is asynchronous: a bounded wait for the snapshot to settle.
  std::string survivors = StillListed(started);
  // Ends as soon as the list is as expected. Otherwise it goes on for about 10 seconds (200 times
  // 50 ms), and the last list seen becomes the answer.
  for (int wait = 0; wait < 200 && survivors != expectedSurvivors; ++wait) {
    Sleep(50);
    survivors = StillListed(started);
  }
  for (const auto& [id, name] : started) Stop(id);
  return "installer " + probe + "; still running: " + survivors;
}

std::string Launched(const std::string& executable, const std::string& directory) {
  if (!system_integration::LaunchProduct(executable.c_str(), directory.c_str())) return ErrorText(GetLastError());
  // The recorder writes into its working directory, so a record found here also proves that the
  // product was started in its own folder. The case with a final backslash must lead to the same
  // place.
  return AwaitRecord(kProductFolder);
}

// --- Browser and command lines. --------------------------------------------------------

constexpr char kUserChoice[] =
    "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\UserChoice";

// What the registry says about the browser in one case. Null and "" differ for userChoice: null
// leaves the key out, "" makes it without a Progid, and the latter is expected to mean htmlfile
// even when .html names another class.
struct Classes {
  const char* userChoice;  // the Progid value; null: no key, "": a key without it
  const char* html;        // the default value of ".html"; null: no key
  std::string classCommand;  // "htmlfile"'s and OvelstraDiff's command; "": no such key
  std::string httpCommand;   // the default value of "http\shell\open\command"
};

// Sets the keys that choose the browser, then opens kAddress and tells what started.
std::string Browsed(const Classes& classes) {
  // Keys set by the case before are removed first, because all cases share one registry.
  DeleteKeyPath(HKEY_CURRENT_USER, kUserChoice);
  if (classes.userChoice && *classes.userChoice) {
    SetText(HKEY_CURRENT_USER, kUserChoice, "Progid", classes.userChoice);
  } else if (classes.userChoice) {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, kUserChoice, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegCloseKey(key);
  }
  DeleteKeyPath(HKEY_CLASSES_ROOT, ".html");
  if (classes.html) SetText(HKEY_CLASSES_ROOT, ".html", nullptr, classes.html);
  // Both classes get the same command or neither has one. With an empty classCommand no class can
  // answer, whichever is chosen, and the http command is left as the fallback.
  for (const char* progId : {"htmlfile", "OvelstraDiff"}) {
    const std::string command = std::string(progId) + "\\shell\\open\\command";
    DeleteKeyPath(HKEY_CLASSES_ROOT, command);
    if (!classes.classCommand.empty()) SetText(HKEY_CLASSES_ROOT, command, nullptr, classes.classCommand);
  }
  // Written in every case, so that an earlier case's http command does not linger. A case that
  // must not reach it gives it another argument, such as "http", which would show in the record.
  SetText(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", nullptr, classes.httpCommand);
  system_integration::OpenInDefaultBrowser(kAddress);
  return AwaitRecord("");
}

// The command key holds several values: the first that names a program is taken.
std::string BrowsedWithSeveralValues(const std::vector<std::string>& values) {
  DeleteKeyPath(HKEY_CURRENT_USER, kUserChoice);
  SetText(HKEY_CURRENT_USER, kUserChoice, "Progid", "OvelstraDiff");
  const char* command = "OvelstraDiff\\shell\\open\\command";
  DeleteKeyPath(HKEY_CLASSES_ROOT, command);
  // At most three values fit. The names sort in the order they are made, so enumeration by
  // creation and enumeration by name agree on which value is first and which is last.
  const char* names[] = {"first", "second", "third"};
  for (std::size_t index = 0; index < values.size(); ++index) {
    SetText(HKEY_CLASSES_ROOT, command, names[index], values[index]);
  }
  system_integration::OpenInDefaultBrowser(kAddress);
  return AwaitRecord("");
}

std::string Executed(const std::string& commandLine) {
  const UINT result = WinExec(commandLine.c_str(), SW_SHOW);
  // WinExec reports success with a number above 31; anything lower is an error code. A missing
  // program gives "WinExec 2", and no time is spent waiting for a record.
  if (result <= 31) return "WinExec " + std::to_string(result);
  return AwaitRecord("");
}

// --- Value data and text. --------------------------------------------------------------

std::string Collected(const std::vector<StoredValue>& values) {
  const std::string path = std::string(kTestKey) + "\\Values";
  // Values of the case before must go, since the count is part of the answer.
  DeleteKeyPath(HKEY_CURRENT_USER, path);
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  for (const StoredValue& value : values) SetValue(HKEY_CURRENT_USER, path, value.name, value.type, value.bytes);
  std::vector<std::string> texts;
  system_integration::CollectValueData(key, texts);
  RegCloseKey(key);
  std::string joined = std::to_string(texts.size()) + ":";
  // Texts above 40 bytes are told by their length only, which keeps a mismatch readable. Two
  // values "a" and "b" give "2: [a] [b]".
  for (const auto& text : texts) joined += " [" + (text.size() > 40 ? std::to_string(text.size()) + " bytes" : text) + "]";
  return joined;
}

std::string Replaced(std::string text, const std::string& pattern, const std::string& replacement) {
  system_integration::ReplaceAll(text, pattern, replacement);
  return text;
}

// The value's bytes as they lie in memory, lowest first: 0x00434241 gives 41 42 43 00, which read
// as text is "ABC".
std::string Dword(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }

// --- The table. ------------------------------------------------------------------------

struct Case {
  // One row of the table. Cases() only builds the rows; the registry, files and processes are
  // touched when main calls run, so a row that is filtered out has no effect.
  std::string name;
  std::string expected;
  std::function<std::string()> run;
};

std::vector<Case> Cases() {
  const std::string quotedRecorder = "\"" + kRecorder + "\"";
  // With its terminator this makes 512 bytes of data, the longest text expected to be read. The
  // next case adds one more "d", 513 bytes in all, and expects -1.
  const std::string longText(511, 'd');
  const std::string& version = product::productVersion;
  std::vector<Case> cases = {
      {"registration: values in the 32-bit view",
       "written; InstallDir=C:\\Apps; Version=" + version + "; AllUser=1; DisplayName=" + product::productName +
           "; UninstallString=\"C:\\Apps\\Ovelstra\\unins000.exe\"; DisplayIcon=C:\\Apps\\Ovelstra\\Ovelstra.exe"
           "; Publisher=" + product::makerName + "; HelpLink=" + product::makerWebAddress +
           "; DisplayVersion=" + version + "; InstallLocation=C:\\Apps\\Ovelstra",
       RegisteredValues},
      {"registration: the 32-bit view is WOW6432Node", "64-bit view: error 2; under WOW6432Node: C:\\Apps",
       RegisteredViews},
      {"previous installation: both values", "0, InstallDir C:\\Über Apps, Version 1.2",
       [] {
         return PreviousInstallation({{"InstallDir", REG_SZ, Terminated("C:\\Über Apps")},
                                      {"Version", REG_SZ, Terminated("1.2")}});
       }},
      {"previous installation: no key", "-1", [] { return PreviousInstallation({}); }},
      {"previous installation: no version", "-1",
       [] { return PreviousInstallation({{"InstallDir", REG_SZ, Terminated("C:\\Apps")}}); }},
      {"previous installation: 511 bytes fit", "0, InstallDir " + longText + ", Version 1",
       [longText] {
         return PreviousInstallation(
             {{"InstallDir", REG_SZ, Terminated(longText)}, {"Version", REG_SZ, Terminated("1")}});
       }},
      {"previous installation: 512 bytes do not", "-1",
       [longText] {
         return PreviousInstallation(
             {{"InstallDir", REG_SZ, Terminated(longText + "d")}, {"Version", REG_SZ, Terminated("1")}});
       }},
      {"previous installation: unterminated and expandable texts", "0, InstallDir %TEMP%\\x, Version 7",
       [] {
         // "7" is stored as a single byte without a terminator and must still be read as "7". The
         // expandable text must come back with %TEMP% left as it is.
         return PreviousInstallation(
             {{"InstallDir", REG_EXPAND_SZ, Terminated("%TEMP%\\x")}, {"Version", REG_SZ, "7"}});
       }},

      {"shortcut: fields read back", "0; path C:\\Apps\\Ovelstra\\Ovelstra.exe; directory C:\\Apps\\Ovelstra; icon "
                                     "C:\\Apps\\Ovelstra\\Ovelstra.exe,0; description Start Ovelstra; size 0",
       [] { return WrittenShortcut("C:\\Apps\\Ovelstra\\Ovelstra.exe", 0); }},
      {"shortcut: spaces and an icon index",
       "0; path C:\\Program Files (x86)\\Ovelstra\\Ovelstra.exe; directory C:\\Program Files (x86)\\Ovelstra; icon "
       "C:\\Program Files (x86)\\Ovelstra\\Ovelstra.exe,2; description Start Ovelstra; size 0",
       [] { return WrittenShortcut("C:\\Program Files (x86)\\Ovelstra\\Ovelstra.exe", 2); }},
      {"shortcut: an existing target's size",
       "0; path <programs>\\rec-copy.exe; directory <programs>; icon <programs>\\rec-copy.exe,0; description Start "
       "Ovelstra; size 5",
       [] {
         // The target has to exist before the link is written and read, since the expected size 5
         // is that of this file.
         differential::MakeFile(kPrograms + "\\rec-copy.exe", "12345");
         return WrittenShortcut((kPrograms + "\\rec-copy.exe").c_str(), 0);
       }},
      {"shortcut: a target without a folder",
       "0; path <folder>\\Ovelstra.exe; directory Ovelstra.exe; icon Ovelstra.exe,0; description Start Ovelstra; "
       "size 0",
       [] { return WrittenShortcut("Ovelstra.exe", 0); }},
      {"shortcut: null target", "87; not read: 0x80070002", [] { return WrittenShortcut(nullptr, 0); }},
      {"shortcut: in a missing folder", "0; not read: 0x80070003",
       [] {
         const std::string linkPath = TempFolder() + "\\missing\\Ovelstra.lnk";
         // The expected 0 means that the returned number does not tell of a link that could not be
         // saved. Only reading it back does.
         const int result = system_integration::WriteShortcutFile("C:\\a.exe", linkPath.c_str(), 0);
         return std::to_string(result) + "; " + ShortcutFields(linkPath);
       }},
      {"shortcut: a file that is no link", "not read: 0x80004005",
       [] {
         const std::string path = TempFolder() + "\\text.lnk";
         // The file exists but holds no link data, so loading must fail with 0x80004005 and not
         // with one of the not-found codes.
         differential::MakeFile(path, std::string(100, 'x'));
         return ShortcutFields(path);
       }},
      {"shortcut: on the all-users desktop",
       "path C:\\Apps\\Ovelstra.exe; directory C:\\Apps; icon C:\\Apps\\Ovelstra.exe,1; description Start Ovelstra; "
       "size 0",
       [] {
         // Called for its effect on the shared desktop. The fields are read before the link is
         // deleted, and the deletion keeps it from staying on the desktop after the test.
         system_integration::CreateDesktopShortcut("C:\\Apps\\Ovelstra.exe", "Ovelstra Differential", 1);
         const std::string linkPath = "C:\\users\\Public\\Desktop\\Ovelstra Differential.lnk";
         const std::string fields = ShortcutFields(linkPath);
         DeleteFileA(linkPath.c_str());
         return fields;
       }},

      {"processes: a started copy in the snapshot", "Ovelstra.exe", SnapshotOfStartedCopy},
      {"processes: the product's copies stopped, look-alikes left",
       "installer survived; still running: MyOvelstra.exe NotOvelstra.exe Ovelstra.dll.exe ovelstra.exe.bak",
       [] { return StoppedCopies("MyOvelstra.exe NotOvelstra.exe Ovelstra.dll.exe ovelstra.exe.bak"); }},
      {"launch: quoted path, in its folder", "<programs>\\Program Files (x86)\\Ovelstra\\Ovelstra.exe",
       [] { return Launched(kProductFolder + "\\Ovelstra.exe", kProductFolder); }},
      {"launch: folder with a final backslash", "<programs>\\Program Files (x86)\\Ovelstra\\Ovelstra.exe",
       [] { return Launched(kProductFolder + "\\Ovelstra.exe", kProductFolder + "\\"); }},
      {"launch: missing program", "error 2", [] { return Launched(kProductFolder + "\\Missing.exe", kProductFolder); }},
      {"launch: missing folder", "error 267",
       [] { return Launched(kProductFolder + "\\Ovelstra.exe", kProductFolder + "\\Missing"); }},
      {"launch: a quote in the path", "error 123",
       [] { return Launched(kPrograms + "\\a\" --evil \"\\Ovelstra.exe", kProductFolder); }},

      {"browser: the user's choice", "<programs>\\rec.exe | --single | " + std::string(kAddress),
       [quotedRecorder] {
         // The two commands carry different arguments, so the record tells which one ran: --single
         // for the class, http for the fallback.
         return Browsed({"OvelstraDiff", "htmlfile", quotedRecorder + " --single \"%1\"", quotedRecorder + " http"});
       }},
      {"browser: the class of .html", "<programs>\\rec.exe | " + std::string(kAddress),
       [quotedRecorder] { return Browsed({nullptr, "OvelstraDiff", quotedRecorder + " %1", quotedRecorder + " http"}); }},
      {"browser: a choice without Progid is htmlfile", "<programs>\\rec.exe | " + std::string(kAddress),
       [quotedRecorder] { return Browsed({"", "Other", quotedRecorder + " %1", quotedRecorder + " http"}); }},
      {"browser: neither is htmlfile", "<programs>\\rec.exe | " + std::string(kAddress),
       [quotedRecorder] { return Browsed({nullptr, nullptr, quotedRecorder + " %1", quotedRecorder + " http"}); }},
      {"browser: no class command falls back to http", "<programs>\\rec.exe | http | " + std::string(kAddress),
       [quotedRecorder] { return Browsed({"OvelstraDiff", nullptr, "", quotedRecorder + " http %1"}); }},
      {"browser: without %1 the address follows", "<programs>\\rec.exe | -new | " + std::string(kAddress),
       [quotedRecorder] { return Browsed({"OvelstraDiff", nullptr, quotedRecorder + " -new", ""}); }},
      {"browser: every %1 replaced",
       "<programs>\\rec.exe | " + std::string(kAddress) + " | x" + std::string(kAddress),
       [quotedRecorder] { return Browsed({"OvelstraDiff", nullptr, quotedRecorder + " %1 x%1", ""}); }},
      // Windows passes the line as it is (the program's runtime splits the path at its blanks);
      // Wine quotes the path it found: only the last argument is compared.
      {"browser: an unquoted program path with blanks", "last argument " + std::string(kAddress),
       [] {
         const std::string record = Browsed({"OvelstraDiff", nullptr, kProductFolder + "\\Ovelstra.exe %1", ""});
         // Takes what follows the last separator, three characters long. A record without one,
         // such as "nothing started", is returned whole so that the mismatch shows the cause.
         const std::size_t last = record.rfind(" | ");
         return last == std::string::npos ? record : "last argument " + record.substr(last + 3);
       }},
      {"browser: the first value naming a program", "<programs>\\rec.exe | second | " + std::string(kAddress),
       [quotedRecorder] {
         // The first value names no .exe, so the second is taken, although the third would do as
         // well.
         return BrowsedWithSeveralValues({"no program %1", quotedRecorder + " second %1", quotedRecorder + " third %1"});
       }},
      {"browser: else the last value", "<programs>\\rec | third | " + std::string(kAddress),
       [] {
         // Without the .exe ending neither value counts as naming a program, and the last one is
         // used. The record then shows rec as the program, just as the command line gave it.
         const std::string bare = "\"" + kPrograms + "\\rec\"";
         return BrowsedWithSeveralValues({bare + " first %1", bare + " third %1"});
       }},
  };

  static const struct {
    const char* arguments;
    const char* expected;
  } commandLines[] = {
      {"\"two words\"  plain\t", "two words | plain"},
      {"\"C:\\dir\\\\\" x", "C:\\dir\\ | x"},
      {"a\\b\\c \\\\server\\share", "a\\b\\c | \\\\server\\share"},
      {"a\\\\\\\"b", "a\\\"b"},
      {"\"a\\\\\" b", "a\\ | b"},
      {"\"a\"\"b\" \"\" x", "a\"b |  | x"},
      {"a\"b c\"d", "ab cd"},
      {"\"https://h.example/a b\"c\"", "https://h.example/a bc"},
  };
  for (const auto& entry : commandLines) {
    cases.push_back({std::string("command line: ") + entry.arguments,
                     "<programs>\\rec.exe | " + std::string(entry.expected),
                     [quotedRecorder, arguments = std::string(entry.arguments)] {
                       // The quoted recorder comes first, so every expected text begins with its
                       // path and only the rest varies.
                       return Executed(quotedRecorder + " " + arguments);
                     }});
  }
  cases.push_back({"command line: missing program", "WinExec 2", [] { return Executed(kPrograms + "\\missing.exe"); }});

  const std::vector<Case> valueCases = {
      // Windows enumerates values in the order they were made, Wine by name: the names are
      // made in their sorted order.
      {"value data: each type's bytes", "5: [a] [b] [ABC] [xyz] []",
       [] {
         // The DWORD and the binary bytes are taken as if they were text, and the empty value
         // still counts: five values give five texts, the last one [].
         return Collected({{"a", REG_SZ, Terminated("a")},
                           {"b", REG_EXPAND_SZ, Terminated("b")},
                           {"c", REG_DWORD, Dword(0x00434241)},
                           {"d", REG_BINARY, "xyz"},
                           {"e", REG_SZ, ""}});
       }},
      {"value data: up to the first NUL", "2: [default] [ab]",
       [] {
         // The length is given because the literal holds a NUL: without it the string would end at
         // "ab" and the case would test nothing. The 6 bytes are ab, NUL, cd and the closing NUL.
         return Collected({{"", REG_SZ, Terminated("default")}, {"x", REG_SZ, std::string("ab\0cd", 6)}});
       }},
      {"value data: no values", "0:", [] { return Collected({}); }},
      {"value data: larger than the buffer is left out", "1: [after]",
       [] {
         // The text takes 20001 bytes with its terminator. The value after it must still be
         // collected, so one that is too large is passed over and does not end the enumeration.
         return Collected({{"big", REG_SZ, Terminated(std::string(20000, 'z'))}, {"next", REG_SZ, Terminated("after")}});
       }},
  };
  cases.insert(cases.end(), valueCases.begin(), valueCases.end());

  // The search goes on behind each replacement: "aaa" with "aa" to "b" gives "ba", and replacing
  // "%1" by "%1%1" comes to an end. An empty pattern leaves the text as it was.
  static const struct {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
  } replacements[] = {
      {"a%1b%1", "%1", "X", "aXbX"},     {"%1", "%1", "%1%1", "%1%1"}, {"aaa", "aa", "b", "ba"},
      {"abc", "", "X", "abc"},          {"", "a", "b", ""},           {"abc", "abc", "", ""},
      {"x%1y", "%1", "%1", "x%1y"},
  };
  for (const auto& entry : replacements) {
    cases.push_back({std::string("replace: \"") + entry.text + "\" \"" + entry.pattern + "\" -> \"" +
                         entry.replacement + "\"",
                     entry.expected, [entry] { return Replaced(entry.text, entry.pattern, entry.replacement); }});
  }
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  CreateDirectoryA(TempFolder().c_str(), nullptr);
  // A record left by an earlier run would otherwise be taken for the answer of the first case that
  // awaits one.
  DeleteFileA("record.txt");
  const std::string only = argc > 1 ? argv[1] : "";
  int mismatches = 0;
  int run = 0;
  for (const Case& entry : Cases()) {
    // Without an argument only is empty, and empty text is found in every name, so all the cases
    // run.
    if (entry.name.find(only) == std::string::npos) continue;
    ++run;
    if (!differential::Matches(entry.name, entry.expected, entry.run())) ++mismatches;
  }
  DeleteKeyPath(HKEY_CURRENT_USER, std::string(kTestKey) + "\\Values");
  std::printf("%d cases, %d mismatches\n", run, mismatches);
  return mismatches == 0 ? 0 : 1;
}

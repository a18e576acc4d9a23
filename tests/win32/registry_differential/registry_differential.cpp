// The registry part of the Win32 API, one table of cases with the answers Windows gives.
// Built twice from this source: against the Linux stand-in, and against the real advapi32
// (run under Wine); both must give the same answers. Each case gets a fresh key under
// HKEY_CURRENT_USER and a name of its own under HKEY_LOCAL_MACHINE\Software, where the
// 32-bit and 64-bit views differ. Prints one line per mismatch; exits non-zero on any.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/differential_table.h"
#include "winapi.h"

namespace {

// What a case may use: a fresh empty key under HKEY_CURRENT_USER, and a name not yet taken
// under HKEY_LOCAL_MACHINE\Software in either view.
struct CaseKeys {
  // Open with full access. main closes it after the case has run, so a case closes just the
  // handles it opens itself.
  HKEY user;
  // Just a name: no key exists there until a case makes one. main clears it from both views
  // afterwards.
  std::string machine;  // "Software\\<name>"
};

// The text form the expected answers use, for example "error 2" for ERROR_FILE_NOT_FOUND.
std::string Code(LONG result) { return result == ERROR_SUCCESS ? "ok" : "error " + std::to_string(result); }

// Opens the key or makes it, along with missing keys on the way, so "Parent\\Child" needs one
// call. Gives null on failure; otherwise the caller closes the handle.
HKEY Create(HKEY parent, const std::string& path, REGSAM access = KEY_ALL_ACCESS) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

// Passes exactly the bytes given, embedded NULs included, and adds no terminator. A null name,
// like an empty one, sets the default value.
LONG SetBytes(HKEY key, const char* name, DWORD type, const std::string& bytes) {
  return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                        static_cast<DWORD>(bytes.size()));
}

// A string value with its terminating NUL, as programs store REG_SZ.
LONG SetText(HKEY key, const char* name, const std::string& text) {
  // The extra byte is the NUL that c_str() guarantees, so "abc" is stored as 4 bytes.
  return SetBytes(key, name, REG_SZ, std::string(text.c_str(), text.size() + 1));
}

// Shows bytes as text, with the rest as \x and two hex digits. The backslash is escaped too, so a
// stored one cannot be mistaken for the start of an escape.
std::string Printable(const BYTE* bytes, DWORD size) {
  std::string text;
  for (DWORD i = 0; i < size; ++i) {
    const BYTE c = bytes[i];
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      text += static_cast<char>(c);
    } else {
      // An escape takes four characters and a NUL, five bytes of the eight.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      text += escaped;
    }
  }
  return text;
}

// A value's type and size from a query without a buffer, or the error.
std::string SizeQuery(HKEY key, const char* name) {
  DWORD type = 0;
  DWORD size = 0;
  // With no data pointer but a size pointer, the call succeeds and reports the stored size, which
  // is the usual way to learn how much room is needed.
  const LONG result = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
  if (result != ERROR_SUCCESS) return Code(result);
  return "ok, type " + std::to_string(type) + ", size " + std::to_string(size);
}

// A query into a buffer of `capacity` bytes filled with '#': the result, the size reported
// and, on success, the buffer's first size+1 bytes (what follows the data shows whether a
// NUL was added).
std::string BufferQuery(HKEY key, const char* name, DWORD capacity) {
  // The spare byte lies beyond the capacity told to the call, so an overrun by one shows as a
  // changed '#'. It also keeps data() non-null at capacity 0, which would otherwise turn this into
  // a size query.
  std::vector<BYTE> buffer(capacity + 1, '#');
  DWORD size = capacity;
  const LONG result = RegQueryValueExA(key, name, nullptr, nullptr, buffer.data(), &size);
  std::string text = Code(result) + ", size " + std::to_string(size);
  // "abc" stored without a NUL and read into 8 bytes gives size 3 and prints "abc\x00", since a
  // NUL was added uncounted. Read into 3 bytes it prints "abc#", as there was no room for one. The
  // minimum keeps a wrongly large size from reading past the vector.
  if (result == ERROR_SUCCESS) text += ", \"" + Printable(buffer.data(), std::min<DWORD>(size + 1, capacity + 1)) + "\"";
  return text;
}

// The text value `name` of the key at path, opened with `access`, or the error.
std::string ReadText(HKEY root, const std::string& path, REGSAM access, const char* name = "Where") {
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExA(root, path.c_str(), 0, access, &key);
  if (opened != ERROR_SUCCESS) return Code(opened);
  char data[64] = {};
  // The last byte is kept back and the array starts zeroed, so data ends in a NUL even when the
  // stored text has none.
  DWORD size = sizeof data - 1;
  const LONG read = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
  // Closed before the result is looked at, so a failed read does not leave the handle open.
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? std::string("ok, ") + data : Code(read);
}

// Keeps the order the enumeration gives, because the sorting of subkeys is itself under test.
std::string SubKeyNames(HKEY key) {
  std::string names;
  for (DWORD index = 0;; ++index) {
    char name[256];
    // The length goes in as the buffer's size and comes back as the name's length without its NUL,
    // so it has to be set again in each round.
    DWORD length = sizeof name;
    const LONG result = RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) return names;
    // An error in the middle is put after the names found so far, so it shows up as a mismatch
    // instead of looking like a short list.
    if (result != ERROR_SUCCESS) return names + (names.empty() ? "" : " ") + Code(result);
    names += (names.empty() ? "" : " ") + std::string(name, length);
  }
}

// Changes A to Z alone and ignores the locale, so sorting gives the same order on both builds.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The value names sorted case-insensitively, "@" for the default value. Windows documents
// no order for values: it keeps the order they were first set in, Wine sorts them.
std::string ValueNames(HKEY key) {
  std::vector<std::string> names;
  LONG result = ERROR_SUCCESS;
  // The loop ends on the first result that is not success and keeps it, so the code after the loop
  // can tell the normal end from an error.
  for (DWORD index = 0; result == ERROR_SUCCESS; ++index) {
    char name[256];
    DWORD length = sizeof name;
    result = RegEnumValueA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_SUCCESS) names.emplace_back(name, length);
  }
  // The default value has an empty name and so sorts first, before it is printed as "@".
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return LowerAscii(a) < LowerAscii(b); });
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : " ") + (name.empty() ? std::string("@") : name);
  if (result != ERROR_NO_MORE_ITEMS) text += (text.empty() ? "" : " ") + Code(result);
  return text;
}

// Deletes a key with everything below it, through the given view.
void DeleteTree(HKEY root, const std::string& path, REGSAM view) {
  HKEY key = nullptr;
  // A path that is not there is no error, which lets main clean up names a case may not have made.
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return;
  std::vector<std::string> children;
  char name[256];
  DWORD length = sizeof name;
  // The number of names collected is also the next index. Deleting starts after the loop, since
  // removing a key during it would shift the later indexes and skip some.
  while (RegEnumKeyExA(key, static_cast<DWORD>(children.size()), name, &length, nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS) {
    children.emplace_back(name, length);
    length = sizeof name;
  }
  RegCloseKey(key);
  // Children go first because a key that still has subkeys refuses to be deleted. Each step starts
  // again from root with the full path, so the view applies at each depth.
  for (const auto& child : children) DeleteTree(root, path + "\\" + child, view);
  RegDeleteKeyExA(root, path.c_str(), view, 0);
}

// --- The 32-bit and 64-bit views of HKEY_LOCAL_MACHINE\Software. ------------------------

struct ViewCase {
  // KEY_WOW64_32KEY, KEY_WOW64_64KEY, or 0 for no choice of view; it is combined with the access
  // rights when the key is opened.
  REGSAM writeView;
  const char* readPath;  // "*" stands for the case's own name
  REGSAM readView;
};

// Puts the name in place of the first star: "Software\\WOW6432Node\\*" with "N" gives
// "Software\\WOW6432Node\\N". A pattern without a star comes back unchanged.
std::string ExpandName(const char* pattern, const std::string& name) {
  std::string path = pattern;
  const std::size_t star = path.find('*');
  return star == std::string::npos ? path : path.replace(star, 1, name);
}

// Writes Software\<name> with a value through one view and reads it back through a path and view.
std::string WrittenThenRead(const CaseKeys& keys, const ViewCase& view) {
  // The view is chosen by a bit in the access mask, not by the path, so the same path can name two
  // different keys.
  HKEY key = Create(HKEY_LOCAL_MACHINE, keys.machine, KEY_ALL_ACCESS | view.writeView);
  if (!key) return "create failed";
  const LONG set = SetText(key, "Where", "here");
  RegCloseKey(key);
  if (set != ERROR_SUCCESS) return "set " + Code(set);
  // Drops the nine characters of "Software\" because the read path brings its own start, which may
  // be spelled differently or go through WOW6432Node.
  const std::string name = keys.machine.substr(std::string("Software\\").size());
  // A key written through the 32-bit view is kept under Software\WOW6432Node. Reading
  // "Software\<name>" through the 64-bit view therefore gives error 2, while the WOW6432Node path
  // finds it.
  return ReadText(HKEY_LOCAL_MACHINE, ExpandName(view.readPath, name), KEY_READ | view.readView);
}

// --- Buffers and terminating NULs. ------------------------------------------------------

struct StoredValue {
  DWORD type;
  const char* bytes;
  // Given apart from the bytes because they may contain NULs or end without one: "abc\0" with 4
  // includes the terminator, "abc" with 3 leaves it out.
  DWORD size;
};

// Stores a value from a buffer that goes on past `size` with 'X', so nothing after the
// given bytes is a NUL.
LONG Store(HKEY key, const char* name, const StoredValue& value) {
  // Built from pointer and length, since a plain C string would stop at the first NUL and lose
  // stored bytes.
  std::string buffer(value.bytes, value.size);
  buffer += "XXXX";
  return RegSetValueExA(key, name, 0, value.type, reinterpret_cast<const BYTE*>(buffer.data()), value.size);
}

struct BufferCase {
  StoredValue value;
  int capacity;  // -1: a query without a buffer
};

// Reads back with a size query when the capacity is -1. Capacity 0 is a different case: a buffer
// is passed, but with no room in it.
std::string StoredThenQueried(const CaseKeys& keys, const BufferCase& buffer) {
  const LONG stored = Store(keys.user, "Value", buffer.value);
  if (stored != ERROR_SUCCESS) return "set " + Code(stored);
  if (buffer.capacity < 0) return SizeQuery(keys.user, "Value");
  return BufferQuery(keys.user, "Value", static_cast<DWORD>(buffer.capacity));
}

// --- Enumeration. -----------------------------------------------------------------------

std::string SubKeysAfterDelete(const CaseKeys& keys) {
  // Letters and digits only: Windows compares names upper-cased, Wine lower-cased, so
  // "_" and the other marks between 'Z' and 'a' sort differently in the two.
  for (const char* name : {"Zed", "alpha", "Beta", "b2", "aZ", "B1"}) RegCloseKey(Create(keys.user, name));
  const std::string before = SubKeyNames(keys.user);
  // Removes "Beta" by another spelling, so the second list also shows that names are matched
  // without regard to letter case.
  RegDeleteKeyA(keys.user, "beta");
  return before + " / " + SubKeyNames(keys.user);
}

std::string ValuesAfterDelete(const CaseKeys& keys) {
  // "ZETA" comes after "Zeta" and must replace its data without adding a second value or changing
  // the spelling first used. The empty name sets the default value.
  for (const char* name : {"Zeta", "", "Alpha", "mid", "ZETA"}) SetText(keys.user, name, name);
  const std::string before = ValueNames(keys.user);
  RegDeleteValueA(keys.user, "alpha");
  // Added after the delete, to see that enumeration takes in a new value and leaves no gap where
  // the old one was.
  SetText(keys.user, "New", "new");
  return before + " / " + ValueNames(keys.user);
}

// The counts and longest sizes: string data is measured as Windows keeps it, in UTF-16.
std::string KeyCounts(const CaseKeys& keys) {
  RegCloseKey(Create(keys.user, "Sub"));
  RegCloseKey(Create(keys.user, "Longer"));
  SetText(keys.user, "Name", "abcdef");
  SetText(keys.user, "", "");
  DWORD subKeys = 0, longestSubKey = 0, values = 0, longestName = 0, longestData = 0;
  // The longest subkey is "Longer" with 6 characters, and the longest value name is "Name" with 4.
  // "abcdef" and its NUL are 7 characters of two bytes each, so the longest data is 14, although 7
  // bytes were passed in.
  const LONG result = RegQueryInfoKeyA(keys.user, nullptr, nullptr, nullptr, &subKeys, &longestSubKey, nullptr, &values,
                                       &longestName, &longestData, nullptr, nullptr);
  if (result != ERROR_SUCCESS) return Code(result);
  return std::to_string(subKeys) + " keys (longest " + std::to_string(longestSubKey) + "), " + std::to_string(values) +
         " values (longest name " + std::to_string(longestName) + ", longest data " + std::to_string(longestData) + ")";
}

// Enumerating with a name buffer one character short of the name and its NUL.
std::string ShortNameBuffers(const CaseKeys& keys) {
  RegCloseKey(Create(keys.user, "Sub"));
  SetText(keys.user, "Name", "x");
  char name[8];
  // "Sub" needs 4 with its NUL, so 3 must give error 234, ERROR_MORE_DATA.
  DWORD length = 3;
  const LONG keyResult = RegEnumKeyExA(keys.user, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
  // "Name" needs 5, so 4 is again one short. The length is set anew because the call before may
  // have changed it.
  length = 4;
  const LONG valueResult = RegEnumValueA(keys.user, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
  return "key " + Code(keyResult) + ", value " + Code(valueResult);
}

// --- Deleting keys. ---------------------------------------------------------------------

// Deletes `target` below a key holding Parent\Child with a value, then tells what is left.
std::string DeleteOutcome(const CaseKeys& keys, const char* target) {
  HKEY child = Create(keys.user, "Parent\\Child");
  SetText(child, "Name", "x");
  // Closed before the delete, so the outcome depends on the subkeys alone and not on an open
  // handle.
  RegCloseKey(child);
  const std::string result = Code(RegDeleteKeyA(keys.user, target));
  return result + ", left: " + SubKeyNames(keys.user);
}

// Deletes a key while a handle to it is open, then uses that handle.
std::string UseAfterDelete(const CaseKeys& keys) {
  // The handle stays open across the delete. The key disappears from its parent at once, and later
  // calls through the handle give error 1018, ERROR_KEY_DELETED, but closing it must still
  // succeed.
  HKEY held = Create(keys.user, "Held");
  SetText(held, "Name", "x");
  const std::string deleted = Code(RegDeleteKeyA(keys.user, "Held"));
  DWORD size = 0;
  const std::string query = Code(RegQueryValueExA(held, "Name", nullptr, nullptr, nullptr, &size));
  const std::string set = Code(SetText(held, "Other", "y"));
  HKEY sub = Create(held, "Sub");
  const std::string close = Code(RegCloseKey(held));
  // A subkey is not expected here; if one was made after all, its handle is still released.
  if (sub) RegCloseKey(sub);
  return "delete " + deleted + ", query " + query + ", set " + set + ", subkey " + (sub ? "made" : "refused") +
         ", close " + close + ", left: " + SubKeyNames(keys.user);
}

// A key deleted and made anew under the same name is a new key: the old handle stays dead.
std::string HandleAfterRecreate(const CaseKeys& keys) {
  // Held open while the key is deleted and made again. A handle that merely remembered its path
  // would find the new key and its value, so the old one must fail with error 1018 while the new
  // one reads "Name".
  HKEY held = Create(keys.user, "Again");
  RegDeleteKeyA(keys.user, "Again");
  HKEY fresh = Create(keys.user, "Again");
  SetText(fresh, "Name", "new");
  DWORD size = 0;
  const std::string old = Code(RegQueryValueExA(held, "Name", nullptr, nullptr, nullptr, &size));
  const std::string current = Code(RegQueryValueExA(fresh, "Name", nullptr, nullptr, nullptr, &size));
  RegCloseKey(held);
  RegCloseKey(fresh);
  return "old handle " + old + ", new handle " + current;
}

// A deleted key's values go with it.
std::string ValuesGoWithTheKey(const CaseKeys& keys) {
  HKEY key = Create(keys.user, "Gone");
  SetText(key, "Name", "x");
  RegCloseKey(key);
  RegDeleteKeyA(keys.user, "Gone");
  // Made again under the same name: values still stored under the old path would reappear in this
  // list.
  key = Create(keys.user, "Gone");
  const std::string left = ValueNames(key);
  RegCloseKey(key);
  return "values: " + left;
}

// --- The table. -------------------------------------------------------------------------

struct Case {
  std::string name;
  std::string expected;
  // A plain function pointer, so the lambdas in the table cannot capture anything. What a case
  // needs beyond its keys comes through the second parameter.
  std::string (*run)(const CaseKeys&, const void*);
  // Not owned, and it must live until main has run the case. Null for cases that ignore it.
  const void* argument;
};

// Without a flag, the view follows the process. The table expects the 64-bit one ("64 then no
// view" is ok, "32 then no view" is error 2), so these answers hold for a 64-bit build.
constexpr REGSAM kNoView = 0;
constexpr REGSAM k32 = KEY_WOW64_32KEY;
constexpr REGSAM k64 = KEY_WOW64_64KEY;

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Adds a case to the list. A lambda passed as run converts to the function pointer as long as it
  // captures nothing.
  auto add = [&cases](std::string name, std::string expected, std::string (*run)(const CaseKeys&, const void*),
                      const void* argument = nullptr) {
    cases.push_back({std::move(name), std::move(expected), run, argument});
  };

  // Static because the cases keep pointers into this table after Cases() has returned.
  static const struct {
    const char* name;
    ViewCase view;
    const char* expected;
  } views[] = {
      {"32 then 32", {k32, "Software\\*", k32}, "ok, here"},
      {"32 then 64", {k32, "Software\\*", k64}, "error 2"},
      {"32 then no view", {k32, "Software\\*", kNoView}, "error 2"},
      {"32 then 64 under WOW6432Node", {k32, "Software\\WOW6432Node\\*", k64}, "ok, here"},
      {"32 then 32 under WOW6432Node", {k32, "Software\\WOW6432Node\\*", k32}, "ok, here"},
      {"32 then 32 in other letter case", {k32, "SOFTWARE\\*", k32}, "ok, here"},
      {"64 then 32", {k64, "Software\\*", k32}, "error 2"},
      {"64 then no view", {k64, "Software\\*", kNoView}, "ok, here"},
      {"no view then 64", {kNoView, "Software\\*", k64}, "ok, here"},
      {"64 then 64 under WOW6432Node", {k64, "Software\\WOW6432Node\\*", k64}, "error 2"},
  };
  for (const auto& entry : views) {
    // The lambda must cast the argument back to the very type whose address is passed below. entry
    // is a reference, so that address points into the static table and not to a copy in the loop.
    add(std::string("view: ") + entry.name, entry.expected, [](const CaseKeys& keys, const void* argument) {
      return WrittenThenRead(keys, *static_cast<const ViewCase*>(argument));
    }, &entry.view);
  }
  // HKEY_CURRENT_USER\Software is not split, so a key written through 32 is found through 64. The
  // case removes its key itself, since main clears this name under HKEY_LOCAL_MACHINE only.
  add("view: HKCU\\Software is the same in both", "ok, here", [](const CaseKeys& keys, const void*) {
    const std::string path = keys.machine + "-user";
    HKEY key = Create(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS | k32);
    SetText(key, "Where", "here");
    RegCloseKey(key);
    const std::string read = ReadText(HKEY_CURRENT_USER, path, KEY_READ | k64);
    DeleteTree(HKEY_CURRENT_USER, path, k64);
    return read;
  });
  add("view: below a handle on Software opened through 32", "ok, here", [](const CaseKeys& keys, const void*) {
    HKEY software = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_ALL_ACCESS | k32, &software) != ERROR_SUCCESS) {
      return std::string("open failed");
    }
    // No view flag is given here, so the place comes from the parent handle. Opened through 32,
    // that handle already stands in WOW6432Node, where the last read looks for the key.
    HKEY key = Create(software, keys.machine.substr(std::string("Software\\").size()));
    SetText(key, "Where", "here");
    RegCloseKey(key);
    RegCloseKey(software);
    return ReadText(HKEY_LOCAL_MACHINE, "Software\\WOW6432Node\\" + keys.machine.substr(std::string("Software\\").size()), KEY_READ | k64);
  });
  // The key exists in the 32-bit view, but the handle already stands on the 64-bit Software.
  // Asking for 32 below it does not switch over, so the name is not found: error 2.
  add("view: 32 below a handle on Software opened through 64", "ok, error 2", [](const CaseKeys& keys, const void*) {
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, keys.machine, KEY_ALL_ACCESS | k32));
    HKEY software = nullptr;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ | k64, &software);
    const std::string name = keys.machine.substr(std::string("Software\\").size());
    const std::string below = ReadText(software, name, KEY_READ | k32);
    RegCloseKey(software);
    // The first part tells whether Software itself was opened, so the expected error 2 cannot come
    // from a failed open.
    return Code(software ? ERROR_SUCCESS : ERROR_INVALID_HANDLE) + ", " + below;
  });
  add("view: 32 below a handle on HKLM itself", "ok, here", [](const CaseKeys& keys, const void*) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, keys.machine, KEY_ALL_ACCESS | k32);
    SetText(key, "Where", "here");
    RegCloseKey(key);
    HKEY machine = nullptr;
    // A null path gives a new handle to HKEY_LOCAL_MACHINE itself. Software is still part of the
    // path opened below it, so the 32-bit flag takes effect there, unlike below a handle on
    // Software.
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &machine);
    const std::string read = ReadText(machine, keys.machine, KEY_READ | k32);
    RegCloseKey(machine);
    return read;
  });
  add("view: delete through the other view, then through its own", "error 2, ok, error 2",
      [](const CaseKeys& keys, const void*) {
        RegCloseKey(Create(HKEY_LOCAL_MACHINE, keys.machine, KEY_ALL_ACCESS | k32));
        // The key exists in the 32-bit view alone, so this delete must miss it with error 2 and
        // leave it for the next one. The final read confirms that it is gone.
        const std::string other = Code(RegDeleteKeyExA(HKEY_LOCAL_MACHINE, keys.machine.c_str(), k64, 0));
        const std::string own = Code(RegDeleteKeyExA(HKEY_LOCAL_MACHINE, keys.machine.c_str(), k32, 0));
        return other + ", " + own + ", " + ReadText(HKEY_LOCAL_MACHINE, keys.machine, KEY_READ | k32);
      });

  // Sizes count the stored bytes as given. A string type read with room to spare gets a NUL that
  // the size leaves out; REG_BINARY and REG_DWORD get none. Too small a buffer gives error 234 and
  // the size needed. A REG_DWORD is not held to four bytes.
  static const struct {
    const char* name;
    BufferCase buffer;
    const char* expected;
  } buffers[] = {
      {"REG_SZ with its NUL, no buffer", {{REG_SZ, "abc\0", 4}, -1}, "ok, type 1, size 4"},
      {"REG_SZ with its NUL, room to spare", {{REG_SZ, "abc\0", 4}, 8}, "ok, size 4, \"abc\\x00#\""},
      {"REG_SZ with its NUL, exact buffer", {{REG_SZ, "abc\0", 4}, 4}, "ok, size 4, \"abc\\x00#\""},
      {"REG_SZ with its NUL, one byte short", {{REG_SZ, "abc\0", 4}, 3}, "error 234, size 4"},
      {"REG_SZ with its NUL, zero-size buffer", {{REG_SZ, "abc\0", 4}, 0}, "error 234, size 4"},
      {"REG_SZ without its NUL, no buffer", {{REG_SZ, "abc", 3}, -1}, "ok, type 1, size 3"},
      {"REG_SZ without its NUL, room to spare", {{REG_SZ, "abc", 3}, 8}, "ok, size 3, \"abc\\x00\""},
      {"REG_SZ without its NUL, exact buffer", {{REG_SZ, "abc", 3}, 3}, "ok, size 3, \"abc#\""},
      {"REG_SZ without its NUL, one byte short", {{REG_SZ, "abc", 3}, 2}, "error 234, size 3"},
      {"REG_SZ empty", {{REG_SZ, "", 0}, 4}, "ok, size 0, \"#\""},
      {"REG_SZ of only a NUL", {{REG_SZ, "\0", 1}, 4}, "ok, size 1, \"\\x00#\""},
      {"REG_EXPAND_SZ without its NUL", {{REG_EXPAND_SZ, "%A%", 3}, 8}, "ok, size 3, \"%A%\\x00\""},
      {"REG_BINARY, room to spare", {{REG_BINARY, "ab", 2}, 8}, "ok, size 2, \"ab#\""},
      {"REG_DWORD of two bytes", {{REG_DWORD, "\x01\x02", 2}, -1}, "ok, type 4, size 2"},
      {"REG_DWORD of two bytes, read", {{REG_DWORD, "\x01\x02", 2}, 8}, "ok, size 2, \"\\x01\\x02#\""},
      {"REG_DWORD of eight bytes", {{REG_DWORD, "\x01\x02\x03\x04\x05\x06\x07\x08", 8}, -1}, "ok, type 4, size 8"},
      {"REG_DWORD into three bytes", {{REG_DWORD, "\x01\x02\x03\x04", 4}, 3}, "error 234, size 4"},
  };
  for (const auto& entry : buffers) {
    add(std::string("buffer: ") + entry.name, entry.expected, [](const CaseKeys& keys, const void* argument) {
      return StoredThenQueried(keys, *static_cast<const BufferCase*>(argument));
    }, &entry.buffer);
  }
  add("buffer: REG_SZ without its NUL, enumerated", "ok, size 3, \"abc\\x00\"", [](const CaseKeys& keys, const void*) {
    Store(keys.user, "Value", {REG_SZ, "abc", 3});
    // Eight '#' and a NUL. The call is told of 8 bytes, so the ninth is there for printing one
    // byte past a full buffer. Enumeration must add the missing NUL just as a query does.
    BYTE data[9] = "########";
    DWORD size = 8;
    char name[16];
    DWORD length = sizeof name;
    const LONG result = RegEnumValueA(keys.user, 0, name, &length, nullptr, nullptr, data, &size);
    return Code(result) + ", size " + std::to_string(size) + ", \"" + Printable(data, size + 1) + "\"";
  });
  // Two bytes are promised but the pointer is null, which gives error 998, ERROR_NOACCESS, as a
  // returned code and not a crash.
  add("buffer: set from no data with a size", "error 998", [](const CaseKeys& keys, const void*) {
    return Code(RegSetValueExA(keys.user, "Value", 0, REG_BINARY, nullptr, 2));
  });
  // With a buffer but no size, the call cannot know how much fits, so it gives error 87,
  // ERROR_INVALID_PARAMETER.
  add("buffer: data without a size", "error 87", [](const CaseKeys& keys, const void*) {
    SetText(keys.user, "Value", "abc");
    BYTE data[8];
    return Code(RegQueryValueExA(keys.user, "Value", nullptr, nullptr, data, nullptr));
  });
  // Leaving out both is allowed and is a way to ask for the type alone, or just whether the value
  // exists.
  add("buffer: neither data nor size", "ok, type 1", [](const CaseKeys& keys, const void*) {
    SetText(keys.user, "Value", "abc");
    DWORD type = 0;
    const LONG result = RegQueryValueExA(keys.user, "Value", nullptr, &type, nullptr, nullptr);
    return Code(result) + ", type " + std::to_string(type);
  });

  // A null and an empty name both mean the default value. A new key has none, so both queries give
  // error 2 and no "@" is listed.
  add("default value: none on a new key", "error 2, error 2, values: ", [](const CaseKeys& keys, const void*) {
    return SizeQuery(keys.user, nullptr) + ", " + SizeQuery(keys.user, "") + ", values: " + ValueNames(keys.user);
  });
  // "d" with its NUL makes the size 2.
  add("default value: set with no name, read with an empty one", "ok, type 1, size 2, values: @",
      [](const CaseKeys& keys, const void*) {
        SetText(keys.user, nullptr, "d");
        return SizeQuery(keys.user, "") + ", values: " + ValueNames(keys.user);
      });
  add("default value: set with an empty name, read with no name", "ok, type 1, size 2",
      [](const CaseKeys& keys, const void*) {
        SetText(keys.user, "", "d");
        return SizeQuery(keys.user, nullptr);
      });

  // The second write replaces the data but keeps the first spelling of the name: "abc" with its
  // NUL gives size 4, and the list shows one value, "Name".
  add("names: a value set again in other letter case", "ok, type 1, size 4, values: Name",
      [](const CaseKeys& keys, const void*) {
        SetText(keys.user, "Name", "a");
        SetText(keys.user, "NAME", "abc");
        return SizeQuery(keys.user, "name") + ", values: " + ValueNames(keys.user);
      });
  // Disposition 2 is REG_OPENED_EXISTING_KEY: "mixed" finds the key made as "Mixed", and the first
  // spelling stays in the list.
  add("names: a key opened and made again in other letter case", "ok, disposition 2, keys: Mixed",
      [](const CaseKeys& keys, const void*) {
        RegCloseKey(Create(keys.user, "Mixed\\Inner"));
        HKEY key = nullptr;
        const LONG opened = RegOpenKeyExA(keys.user, "MIXED\\inner", 0, KEY_READ, &key);
        if (opened == ERROR_SUCCESS) RegCloseKey(key);
        DWORD disposition = 0;
        RegCreateKeyExA(keys.user, "mixed", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition);
        RegCloseKey(key);
        return Code(opened) + ", disposition " + std::to_string(disposition) + ", keys: " + SubKeyNames(keys.user);
      });
  // Disposition 1 is REG_CREATED_NEW_KEY. A and B are missing as well and are made on the way to
  // C.
  add("names: a new key's disposition", "ok, disposition 1", [](const CaseKeys& keys, const void*) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    const LONG result = RegCreateKeyExA(keys.user, "A\\B\\C", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition);
    if (result == ERROR_SUCCESS) RegCloseKey(key);
    return Code(result) + ", disposition " + std::to_string(disposition);
  });

  add("names: a path with a leading backslash", "open error 161, create error 161, delete error 161",
      [](const CaseKeys& keys, const void*) {
        // Child exists, so opening and deleting "\Child" can fail only because of the leading
        // backslash, with error 161, ERROR_BAD_PATHNAME, and not because the key is missing.
        RegCloseKey(Create(keys.user, "Child"));
        HKEY key = nullptr;
        const LONG opened = RegOpenKeyExA(keys.user, "\\Child", 0, KEY_READ, &key);
        if (opened == ERROR_SUCCESS) RegCloseKey(key);
        const LONG created = RegCreateKeyExA(keys.user, "\\Other", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr);
        if (created == ERROR_SUCCESS) RegCloseKey(key);
        return "open " + Code(opened) + ", create " + Code(created) + ", delete " + Code(RegDeleteKeyA(keys.user, "\\Child"));
      });
  add("names: a path with a final backslash", "ok, here", [](const CaseKeys& keys, const void*) {
    HKEY key = Create(keys.user, "Child\\");
    SetText(key, "Where", "here");
    RegCloseKey(key);
    return ReadText(keys.user, "Child\\", KEY_READ);
  });
  // A backslash separates keys in a path but is an ordinary character in a value name. Reading it
  // as "A\B" shows that letter case is ignored here too.
  add("names: a value name with a backslash", "ok, here, values: a\\b", [](const CaseKeys& keys, const void*) {
    SetText(keys.user, "a\\b", "here");
    char data[16] = {};
    DWORD size = sizeof data - 1;
    const LONG read = RegQueryValueExA(keys.user, "A\\B", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    return Code(read) + ", " + data + ", values: " + ValueNames(keys.user);
  });
  add("missing: key", "error 2", [](const CaseKeys& keys, const void*) {
    return ReadText(keys.user, "Missing", KEY_READ);
  });
  add("missing: key below a missing key", "error 2", [](const CaseKeys& keys, const void*) {
    return ReadText(keys.user, "Missing\\Deeper", KEY_READ);
  });
  add("missing: value of an existing key", "error 2", [](const CaseKeys& keys, const void*) {
    RegCloseKey(Create(keys.user, "Present"));
    return ReadText(keys.user, "Present", KEY_READ);
  });
  add("missing: the last error is left alone", "error 2, last error 1234", [](const CaseKeys& keys, const void*) {
    // A marker value. Registry functions return their error and leave the thread's last error as
    // it was, so 1234 must still be there after the failed open.
    SetLastError(1234);
    HKEY key = nullptr;
    const LONG result = RegOpenKeyExA(keys.user, "Missing", 0, KEY_READ, &key);
    return Code(result) + ", last error " + std::to_string(GetLastError());
  });
  add("missing: delete of a missing value", "error 2", [](const CaseKeys& keys, const void*) {
    return Code(RegDeleteValueA(keys.user, "Missing"));
  });

  add("rights: set through a read-only handle", "error 5", [](const CaseKeys& keys, const void*) {
    HKEY key = nullptr;
    // A null path opens the same key again as a second handle with fewer rights. keys.user still
    // has full access, so error 5 shows that rights belong to the handle and not to the key.
    RegOpenKeyExA(keys.user, nullptr, 0, KEY_READ, &key);
    const LONG result = SetText(key, "Name", "x");
    RegCloseKey(key);
    return Code(result);
  });
  add("rights: enumerate keys without the right", "error 5", [](const CaseKeys& keys, const void*) {
    // With a subkey present, the answer cannot be the end of the list, so error 5 comes from the
    // missing right to enumerate.
    RegCloseKey(Create(keys.user, "Sub"));
    HKEY key = nullptr;
    RegOpenKeyExA(keys.user, nullptr, 0, KEY_QUERY_VALUE, &key);
    char name[16];
    DWORD length = sizeof name;
    const LONG result = RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return Code(result);
  });
  add("rights: close a closed handle", "ok, error 6", [](const CaseKeys& keys, const void*) {
    HKEY key = nullptr;
    RegOpenKeyExA(keys.user, nullptr, 0, KEY_READ, &key);
    // Closed in a statement of its own, because the operands of + may be evaluated in either order
    // and the first close has to come first.
    const std::string first = Code(RegCloseKey(key));
    return first + ", " + Code(RegCloseKey(key));
  });

  add("enumerate: subkeys sorted, then after a delete", "alpha aZ B1 b2 Beta Zed / alpha aZ B1 b2 Zed",
      [](const CaseKeys& keys, const void*) { return SubKeysAfterDelete(keys); });
  add("enumerate: values, then after a delete", "@ Alpha mid Zeta / @ mid New Zeta",
      [](const CaseKeys& keys, const void*) { return ValuesAfterDelete(keys); });
  add("enumerate: counts and longest names", "2 keys (longest 6), 2 values (longest name 4, longest data 14)",
      [](const CaseKeys& keys, const void*) { return KeyCounts(keys); });
  add("enumerate: name buffers one short", "key error 234, value error 234",
      [](const CaseKeys& keys, const void*) { return ShortNameBuffers(keys); });
  // The size pointer alone is not enough: enumeration needs a name buffer and its length, or it
  // gives error 87.
  add("enumerate: a value without a name buffer", "error 87", [](const CaseKeys& keys, const void*) {
    SetText(keys.user, "Name", "x");
    DWORD size = 0;
    return Code(RegEnumValueA(keys.user, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &size));
  });
  // The key is empty, so index 0 is already past the end for both: error 259, ERROR_NO_MORE_ITEMS.
  add("enumerate: past the end", "error 259, error 259", [](const CaseKeys& keys, const void*) {
    char name[16];
    DWORD length = sizeof name;
    const LONG keyResult = RegEnumKeyExA(keys.user, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    length = sizeof name;
    const LONG valueResult = RegEnumValueA(keys.user, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    return Code(keyResult) + ", " + Code(valueResult);
  });

  add("delete: a key with subkeys", "error 5, left: Parent",
      [](const CaseKeys& keys, const void*) { return DeleteOutcome(keys, "Parent"); });
  add("delete: a leaf below an open parent", "ok, left: Parent", [](const CaseKeys& keys, const void*) {
    // Parent remains in the list whether or not Child went, so the child is read as well. Text is
    // added only if that read gives something other than error 2, which then breaks the match.
    return DeleteOutcome(keys, "Parent\\Child") + (ReadText(keys.user, "Parent\\Child", KEY_READ, "Name") == "error 2"
                                                       ? ""
                                                       : ", child still readable");
  });
  add("delete: a missing key", "error 2, left: Parent",
      [](const CaseKeys& keys, const void*) { return DeleteOutcome(keys, "Missing"); });
  add("delete: below a missing key", "error 2, left: Parent",
      [](const CaseKeys& keys, const void*) { return DeleteOutcome(keys, "Missing\\Child"); });
  add("delete: in other letter case", "ok, left: Parent",
      [](const CaseKeys& keys, const void*) { return DeleteOutcome(keys, "PARENT\\child"); });
  add("delete: while a handle is open, then use it",
      "delete ok, query error 1018, set error 1018, subkey refused, close ok, left: ",
      [](const CaseKeys& keys, const void*) { return UseAfterDelete(keys); });
  add("delete: made anew under the same name", "old handle error 1018, new handle ok",
      [](const CaseKeys& keys, const void*) { return HandleAfterRecreate(keys); });
  // An empty name means the key the handle stands on. Parent still has Child and is refused with
  // error 5; Child is a leaf and goes, after which its own handle gives error 1018.
  add("delete: the handle's own key by an empty name", "with subkeys error 5, leaf ok, query error 1018, left: Parent",
      [](const CaseKeys& keys, const void*) {
        HKEY parent = Create(keys.user, "Parent");
        HKEY child = Create(parent, "Child");
        const std::string withSubKeys = Code(RegDeleteKeyA(parent, ""));
        const std::string leaf = Code(RegDeleteKeyA(child, ""));
        DWORD size = 0;
        const std::string query = Code(RegQueryValueExA(child, "Name", nullptr, nullptr, nullptr, &size));
        RegCloseKey(child);
        RegCloseKey(parent);
        return "with subkeys " + withSubKeys + ", leaf " + leaf + ", query " + query + ", left: " + SubKeyNames(keys.user);
      });
  // Null is not the same as an empty name here: it gives error 87 and deletes nothing.
  add("delete: no name", "error 87", [](const CaseKeys& keys, const void*) {
    return Code(RegDeleteKeyA(keys.user, nullptr));
  });
  add("delete: the values go with the key", "values: ",
      [](const CaseKeys& keys, const void*) { return ValuesGoWithTheKey(keys); });
  return cases;
}

}  // namespace

int main() {
  // The process id keeps two runs at the same time out of each other's keys.
  const std::string name = "RegistryDifferential-" + std::to_string(GetCurrentProcessId());
  const std::string userRoot = "Software\\" + name;
  // Clears what an interrupted run with the same process id may have left, so the cases start from
  // empty keys.
  DeleteTree(HKEY_CURRENT_USER, userRoot, 0);

  int mismatches = 0;
  const auto cases = Cases();
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const std::string caseName = "case" + std::to_string(index);
    // The first call also makes userRoot on the way. The index in the name gives each case a key
    // of its own.
    HKEY user = Create(HKEY_CURRENT_USER, userRoot + "\\" + caseName);
    if (!user) {
      std::printf("cannot make HKEY_CURRENT_USER\\%s\\%s\n", userRoot.c_str(), caseName.c_str());
      // Status 2 means the run could not be carried out, as opposed to 1 for wrong answers.
      return 2;
    }
    const CaseKeys keys{user, "Software\\" + name + "-" + caseName};
    const std::string got = cases[index].run(keys, cases[index].argument);
    RegCloseKey(user);
    // A case may have written through either view, and what one view deletes may not be seen by
    // the other, so both are cleared.
    DeleteTree(HKEY_LOCAL_MACHINE, keys.machine, KEY_WOW64_32KEY);
    DeleteTree(HKEY_LOCAL_MACHINE, keys.machine, KEY_WOW64_64KEY);
    if (!differential::Matches(cases[index].name, cases[index].expected, got)) ++mismatches;
  }
  // The cases' user keys stay until here and go together with the folder that holds them.
  DeleteTree(HKEY_CURRENT_USER, userRoot, 0);
  std::printf("%zu cases, %d mismatches\n", cases.size(), mismatches);
  return mismatches == 0 ? 0 : 1;
}

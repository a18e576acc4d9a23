// The files part of the Win32 API, one table of cases with the answers Windows gives.
// Built twice from this source: against the Linux stand-in, and against the real kernel32
// (run under Wine); both must give the same answers. Each case runs in a fresh folder
// under GetTempPathA. Prints one line per mismatch; exits non-zero on any.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "support/differential_table.h"
#include "winapi.h"

namespace {

// The folder a case works in, made empty before it runs.
struct CaseFolder {
  // Has no final backslash, since the operator below adds the separator. Names with a backslash
  // inside, such as "sub\\inside.txt", reach deeper levels by plain joining.
  std::string path;
  std::string operator/(const std::string& name) const { return path + "\\" + name; }
};

// Reads the last error at the moment it is called, so it has to run before any other Win32 call
// that could replace the value.
std::string ErrorOutcome() { return "error " + std::to_string(GetLastError()); }

// The argument is the finished call's result, so on failure the last error still belongs to that
// call. Callers build this text first and only then inspect the folder.
std::string Outcome(BOOL succeeded) { return succeeded ? "ok" : ErrorOutcome(); }

std::string SizeOf(const std::string& path) {
  // Asks for no data access and shares reading and writing, so the size can be read without
  // permission to read the contents, and for read-only files too.
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "size " + ErrorOutcome();
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  CloseHandle(file);
  return "size " + std::to_string(size.QuadPart);
}

// True for files and folders alike. It can change the last error, so the outcome of the action
// being tested must be saved before this is called.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Removes a folder's contents and the folder, read-only files included.
void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA entry;
  // A folder that does not exist gives no find handle, and the removal at the end then fails
  // without effect. This lets main call the function before the root has been created.
  HANDLE find = FindFirstFileA((path + "\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      // Following these two entries would recurse into the same folder or climb out to its parent.
      if (name == "." || name == "..") continue;
      const std::string child = path + "\\" + name;
      // Deleting a read-only file is refused with error 5, as the table below expects, so the
      // attribute is cleared first.
      SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(find, &entry));
    // The search handle has to be closed before the folder is removed, since an open handle can
    // keep the folder in place.
    FindClose(find);
  }
  RemoveDirectoryA(path.c_str());
}

// --- Sharing: a second open while the first is held. ---------------------------------

struct Open {
  DWORD access;
  DWORD share;
};

constexpr DWORD kRead = GENERIC_READ;
constexpr DWORD kWrite = GENERIC_WRITE;
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareNone = 0;
constexpr DWORD kShareRead = FILE_SHARE_READ;
constexpr DWORD kShareWrite = FILE_SHARE_WRITE;
constexpr DWORD kShareBoth = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The second open's outcome and then the file's size (it starts at 5 bytes).
std::string SecondOpen(const CaseFolder& folder, Open first, Open second, DWORD secondDisposition) {
  const std::string path = folder / "shared.bin";
  // Made anew with 5 bytes, so the size at the end tells whether the second open emptied it.
  differential::MakeFile(path, "12345");
  HANDLE held = CreateFileA(path.c_str(), first.access, first.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  // The prefix marks a failure in the set-up, so it cannot pass for a refusal of the second open.
  if (held == INVALID_HANDLE_VALUE) return "first open " + ErrorOutcome();
  HANDLE other = CreateFileA(path.c_str(), second.access, second.share, nullptr, secondDisposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  // Taken before the handles are closed, while the last error still belongs to the second open.
  const std::string outcome = other == INVALID_HANDLE_VALUE ? ErrorOutcome() : "ok";
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  // Both handles are closed before the size is read. A refused truncation gives "error 32, size
  // 5", while an admitted CREATE_ALWAYS gives "ok, size 0".
  CloseHandle(held);
  return outcome + ", " + SizeOf(path);
}

// --- Attributes. -----------------------------------------------------------------------

std::string Hex(DWORD value) {
  // The longest text is "0x" with eight digits and the terminator, 11 characters in all.
  char text[16];
  // The cast fits the value to %x whichever integer type DWORD is in the build at hand.
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
  return text;
}

// The attributes, and the error when there are none.
std::string AttributesOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return Hex(attributes);
  // Formatting the number makes no Win32 call, so the error is still the one from the attribute
  // query; a missing file gives "0xffffffff, error 2".
  return Hex(attributes) + ", " + ErrorOutcome();
}

// Sets `attributes` on a new file (or folder) and reads them back. The archive bit is left
// out of the comparison: Wine reports it on every file whatever was set.
std::string AttributesAfterSet(const CaseFolder& folder, bool directory, DWORD attributes) {
  const std::string path = folder / "item";
  const BOOL made = directory ? CreateDirectoryA(path.c_str(), nullptr) : differential::MakeFile(path, "x");
  // "make" and "set" tell which step failed, so a set-up failure differs from a refused attribute
  // change.
  if (!made) return "make " + ErrorOutcome();
  if (!SetFileAttributesA(path.c_str(), attributes)) return "set " + ErrorOutcome();
  // A hidden folder reads back as 0x12: hidden is 0x2, and the directory bit 0x10 remains although
  // the caller did not pass it.
  return Hex(GetFileAttributesA(path.c_str()) & ~FILE_ATTRIBUTE_ARCHIVE);
}

// --- Finding files. --------------------------------------------------------------------

// The names a pattern finds, sorted and space-separated, or the error.
std::string Found(const std::string& pattern) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return ErrorOutcome();
  // Collects the names in sorted order, because the order in which a search returns them depends
  // on the file system and would differ between builds and machines.
  std::set<std::string> names;
  do {
    names.insert(entry.cFileName);
  } while (FindNextFileA(find, &entry));
  // Saved before FindClose, which could replace it. Running out of files is the normal end; any
  // other error is added to the text, so a search cut short cannot look complete.
  const DWORD endError = GetLastError();
  FindClose(find);
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : " ") + name;
  if (endError != ERROR_NO_MORE_FILES) text += ", ended with error " + std::to_string(endError);
  return text;
}

std::string FoundIn(const CaseFolder& folder, const std::string& pattern) {
  // The names are picked to tell patterns apart: noext has no dot but must match "*.*", and ab.log
  // must match "a?.*" while a.txt must not.
  for (const char* name : {"a.txt", "b.txt", "ab.log", "c.dat", "noext"}) differential::MakeFile(folder / name, "x");
  CreateDirectoryA((folder / "sub").c_str(), nullptr);
  return Found(folder / pattern);
}

// --- Opening. --------------------------------------------------------------------------

// Opens `name` in a folder holding plain.txt, read-only locked.txt and the folder sub;
// a success also tells the last error, which says whether the file was there.
std::string OpenOutcome(const CaseFolder& folder, DWORD access, DWORD disposition, const char* name) {
  differential::MakeFile(folder / "plain.txt", "x");
  differential::MakeFile(folder / "locked.txt", "x");
  SetFileAttributesA((folder / "locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryA((folder / "sub").c_str(), nullptr);
  // Cleared after the set-up, so a successful open that leaves the last error alone reports "error
  // 0" and not a leftover from making the files.
  SetLastError(0);
  HANDLE file = CreateFileA((folder / name).c_str(), access, kShareBoth, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return ErrorOutcome();
  // A successful open can still set the last error: CREATE_ALWAYS over plain.txt gives "ok, error
  // 183", saying that the file existed. It is read before the handle is closed.
  const std::string outcome = "ok, " + ErrorOutcome();
  CloseHandle(file);
  return outcome;
}

// --- Deleting. -------------------------------------------------------------------------

std::string DeleteReadOnly(const CaseFolder& folder) {
  const std::string path = folder / "locked.txt";
  differential::MakeFile(path, "x");
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  // Built before the existence check, which makes a Win32 call of its own and could overwrite the
  // error.
  const std::string outcome = Outcome(DeleteFileA(path.c_str()));
  return outcome + (Exists(path) ? ", still there" : ", gone");
}

std::string DeleteFolder(const CaseFolder& folder) {
  const std::string path = folder / "sub";
  CreateDirectoryA(path.c_str(), nullptr);
  // Uses the call for files on a folder, which has to fail and leave the folder where it is.
  const std::string outcome = Outcome(DeleteFileA(path.c_str()));
  return outcome + (Exists(path) ? ", still there" : ", gone");
}

std::string RemoveFullFolder(const CaseFolder& folder) {
  const std::string path = folder / "sub";
  CreateDirectoryA(path.c_str(), nullptr);
  // One file inside is enough to make the folder non-empty, so the removal must be refused.
  differential::MakeFile(folder / "sub\\inside.txt", "x");
  const std::string outcome = Outcome(RemoveDirectoryA(path.c_str()));
  return outcome + (Exists(path) ? ", still there" : ", gone");
}

std::string RemoveFileAsFolder(const CaseFolder& folder) {
  const std::string path = folder / "plain.txt";
  differential::MakeFile(path, "x");
  const std::string outcome = Outcome(RemoveDirectoryA(path.c_str()));
  return outcome + (Exists(path) ? ", still there" : ", gone");
}

// --- Moving. ---------------------------------------------------------------------------

// The attributes that both Windows and Wine report alike: Wine adds the archive bit to
// every file and never reports FILE_ATTRIBUTE_NORMAL.
DWORD ComparableAttributes(const std::string& path) {
  // For a missing path the mask would turn the invalid marker into something that looks like
  // attributes, so callers must check existence first, as Describe does.
  return GetFileAttributesA(path.c_str()) & ~(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL);
}

// "missing", or the attributes and, for a file, its size.
std::string Describe(const std::string& path) {
  if (!Exists(path)) return "missing";
  const DWORD attributes = ComparableAttributes(path);
  // Folders are described by attributes alone; SizeOf opens without the flag CreateFileA needs for
  // a folder and would only add an error.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Hex(attributes);
  return Hex(attributes) + " " + SizeOf(path);
}

// Moves one name of a folder holding file.txt (5 bytes), other.txt (3 bytes), read-only
// locked.txt (5 bytes), the folder sub (holding inner.txt) and the empty folder empty;
// then tells what is at both names.
std::string MoveOutcome(const CaseFolder& folder, const char* source, const char* target, DWORD flags) {
  // The sizes tell the files apart after a move: file.txt has 5 bytes and other.txt 3, so "size 5"
  // at the target's name means that the replacement took place.
  differential::MakeFile(folder / "file.txt", "12345");
  differential::MakeFile(folder / "other.txt", "abc");
  differential::MakeFile(folder / "locked.txt", "12345");
  SetFileAttributesA((folder / "locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryA((folder / "sub").c_str(), nullptr);
  differential::MakeFile(folder / "sub\\inner.txt", "x");
  CreateDirectoryA((folder / "empty").c_str(), nullptr);
  // The move's error is put into the text before the two names are examined, because those checks
  // make Win32 calls too.
  const std::string outcome = Outcome(MoveFileExA((folder / source).c_str(), (folder / target).c_str(), flags));
  return outcome + "; source " + Describe(folder / source) + "; target " + Describe(folder / target);
}

// --- Deleting and moving a file that another open holds. -------------------------------

enum class WhileHeld { Delete, MoveAway, Replace };

struct Holder {
  // Access and share apply only when streamMode is null; the rows that use a stream give both as
  // 0.
  DWORD access;
  DWORD share;
  const char* streamMode;  // set: fopen_s with this mode instead of CreateFileA
};

// Holds held.bin ("12345") open, then deletes it, moves it to moved.bin or replaces it
// with new.bin; tells the outcome, what a reading holder still reads, and which
// names are there once the holder has closed.
std::string ActWhileHeld(const CaseFolder& folder, const Holder& holder, WhileHeld action) {
  // The steps run in a fixed order: open the holder, act on the name, let the holder read, close
  // it, then list the names. Closing before listing matters because a deleted file may keep its
  // name on Windows until the last handle is closed.
  const std::string held = folder / "held.bin";
  differential::MakeFile(held, "12345");
  differential::MakeFile(folder / "new.bin", "abc");
  // Only one of the handle and the stream gets opened. The null stream later selects the reading
  // and closing calls that belong to the holder.
  HANDLE handle = INVALID_HANDLE_VALUE;
  FILE* stream = nullptr;
  if (holder.streamMode != nullptr) {
    if (fopen_s(&stream, held.c_str(), holder.streamMode) != 0) return "hold " + ErrorOutcome();
  } else {
    handle = CreateFileA(held.c_str(), holder.access, holder.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (handle == INVALID_HANDLE_VALUE) return "hold " + ErrorOutcome();
  }
  BOOL acted = FALSE;
  switch (action) {
    case WhileHeld::Delete: acted = DeleteFileA(held.c_str()); break;
    case WhileHeld::MoveAway: acted = MoveFileExA(held.c_str(), (folder / "moved.bin").c_str(), 0); break;
    case WhileHeld::Replace:
      // Here the held file is the target of the move and not its source, so new.bin must still
      // exist when the replacement is refused.
      acted = MoveFileExA((folder / "new.bin").c_str(), held.c_str(), MOVEFILE_REPLACE_EXISTING);
      break;
  }
  // Fixed before the holder reads or closes, since both can change the last error.
  std::string outcome = Outcome(acted);
  char bytes[8] = {};
  if (stream != nullptr) {
    // The read finishes before the string is built from the buffer, as arguments are evaluated
    // before the constructor runs, so the text holds exactly the bytes read.
    outcome += ", holder reads " + std::string(bytes, std::fread(bytes, 1, 5, stream));
    std::fclose(stream);
  } else {
    DWORD read = 0;
    // A holder without read access adds nothing to the text, which is why such rows expect just
    // "ok; then new.bin". For a reader, this shows whether the contents outlive the deletion or
    // move.
    if ((holder.access & GENERIC_READ) && ReadFile(handle, bytes, 5, &read, nullptr)) {
      outcome += ", holder reads " + std::string(bytes, read);
    }
    CloseHandle(handle);
  }
  std::string names;
  for (const char* name : {"held.bin", "moved.bin", "new.bin"}) {
    // Every name brings its own leading space, so the final text has no space after "then" except
    // the one before a name.
    if (Exists(folder / name)) names += std::string(" ") + name;
  }
  return outcome + "; then" + (names.empty() ? " nothing" : names);
}

// --- Flushing. -------------------------------------------------------------------------

enum class FlushThrough { Writer, Reader, NoAccess, ClosedHandle };

std::string FlushOutcome(const CaseFolder& folder, FlushThrough through) {
  const std::string path = folder / "flushed.bin";
  differential::MakeFile(path, "12345");
  // NoAccess and ClosedHandle both end up with 0. For the closed handle the access is irrelevant,
  // as the handle is gone before the flush.
  const DWORD access = through == FlushThrough::Writer   ? GENERIC_WRITE
                       : through == FlushThrough::Reader ? GENERIC_READ
                                                         : 0;
  HANDLE file = CreateFileA(path.c_str(), access, kShareBoth, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "open " + ErrorOutcome();
  // Closed ahead of the flush on purpose, to get the invalid-handle error. The close after the
  // flush is skipped in this case, so the handle is not closed twice.
  if (through == FlushThrough::ClosedHandle) CloseHandle(file);
  const std::string outcome = Outcome(FlushFileBuffers(file));
  if (through != FlushThrough::ClosedHandle) CloseHandle(file);
  return outcome;
}

// --- The temporary path. ---------------------------------------------------------------

std::string TempPathShape(const CaseFolder&) {
  char path[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof path, path);
  // Zero means failure, and a value as large as the buffer means that the path did not fit and the
  // number is the size needed. In both cases the buffer holds no usable path, so the last
  // character must not be read.
  if (length == 0 || length >= sizeof path) return "length " + std::to_string(length);
  const bool endsInBackslash = path[length - 1] == '\\';
  const DWORD attributes = GetFileAttributesA(path);
  const bool isFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  return std::string(endsInBackslash ? "ends in \\" : "no final \\") + ", " + (isFolder ? "a folder" : "no folder");
}

// What each buffer size returns, relative to the path's length L.
std::string TempPathBufferRule(const CaseFolder&) {
  char path[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof path, path);
  if (length == 0 || length >= sizeof path) return "length " + std::to_string(length);
  // The filler is there to show whether a terminator gets written: after the exact-size call the
  // character at index L must have changed from '#' to a null.
  std::string buffer(length + 1, '#');
  // Path lengths differ between machines, so results are expressed relative to L. A path of 10
  // characters returns 11 for sizes 0 and 10, and 10 for size 11, giving "0: L+1, L: L+1, L+1: L".
  auto relative = [length](DWORD returned) {
    if (returned == length) return std::string("L");
    return returned == length + 1 ? std::string("L+1") : std::to_string(returned);
  };
  const DWORD none = GetTempPathA(0, nullptr);
  // A buffer of L characters has no room for the terminator, so the call must return the needed
  // size, L+1. On success the returned length leaves the terminator out.
  const DWORD tooSmall = GetTempPathA(length, buffer.data());
  const DWORD exact = GetTempPathA(length + 1, buffer.data());
  return "0: " + relative(none) + ", L: " + relative(tooSmall) + ", L+1: " + relative(exact) +
         (buffer[length] == '\0' ? ", terminated" : ", not terminated");
}

// --- Disk space. -----------------------------------------------------------------------

std::string DiskSpace(const std::string& path) {
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceExA(path.c_str(), &available, &total, &free)) return ErrorOutcome();
  // The amounts vary by machine and moment, so only their relations are checked. The space
  // available to the caller may be below the total free space, for example under a quota, but
  // never above it.
  const bool sane = total.QuadPart > 0 && free.QuadPart <= total.QuadPart && available.QuadPart <= free.QuadPart;
  return sane ? "ok" : "ok, but total " + std::to_string(total.QuadPart) + " free " + std::to_string(free.QuadPart);
}

// The allocation unit, and whether the volume's size in units is what the byte count says.
std::string AllocationUnit(const std::string& path) {
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!GetDiskFreeSpaceA(path.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) {
    return ErrorOutcome();
  }
  // Widened before multiplying, so the product is computed in 64 bits and cannot wrap at 32.
  const ULONGLONG unit = static_cast<ULONGLONG>(sectorsPerCluster) * bytesPerSector;
  ULARGE_INTEGER total{};
  if (!GetDiskFreeSpaceExA(path.c_str(), nullptr, &total, nullptr)) return "ex " + ErrorOutcome();
  // Has to come before the remainder and division below, which are undefined for zero.
  if (unit == 0) return "ok, but no unit";
  // With 8 sectors of 512 bytes the unit is 4096, so a volume of 40960000 bytes has to report
  // exactly 10000 units with nothing left over.
  if (total.QuadPart % unit == 0 && total.QuadPart / unit == totalClusters) return "ok, unit > 0, total in whole units";
  return "ok, but " + std::to_string(totalClusters) + " units of " + std::to_string(unit) + " for " +
         std::to_string(total.QuadPart) + " bytes";
}

// --- The table. ------------------------------------------------------------------------

struct Case {
  std::string name;
  std::string expected;
  // A plain function pointer, so the lambdas in the table cannot capture anything; what a case
  // needs comes through the untyped argument instead. Each lambda must cast it back to the type
  // that was passed in.
  std::string (*run)(const CaseFolder&, const void*);
  // Not owned, and null for cases that need no data. It must stay valid after Cases returns, so it
  // points into static tables or at string literals.
  const void* argument;
};

struct ShareCase {
  Open first;
  Open second;
  DWORD disposition;
};

struct OpenCase {
  const char* name;
  DWORD access;
  DWORD disposition;
  const char* path;
  const char* expected;
};

struct AttributeCase {
  bool directory;
  DWORD attributes;
};

struct MoveCase {
  const char* source;
  const char* target;
  DWORD flags;
};

struct HeldCase {
  Holder holder;
  WhileHeld action;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Adds one row. The argument defaults to null for the lambdas that ignore it.
  auto add = [&cases](std::string name, std::string expected, std::string (*run)(const CaseFolder&, const void*),
                      const void* argument = nullptr) {
    cases.push_back({std::move(name), std::move(expected), run, argument});
  };

  // Static because the cases keep pointers into this table and run after the function has
  // returned; a local table would leave them dangling. The same holds for the other tables below.
  static const struct {
    const char* name;
    ShareCase share;
    const char* expected;
  } sharing[] = {
      {"read/share-read then read/share-read", {{kRead, kShareRead}, {kRead, kShareRead}, OPEN_EXISTING}, "ok, size 5"},
      {"read/share-read then read/share-none", {{kRead, kShareRead}, {kRead, kShareNone}, OPEN_EXISTING},
       "error 32, size 5"},
      {"read/share-none then read/share-both", {{kRead, kShareNone}, {kRead, kShareBoth}, OPEN_EXISTING},
       "error 32, size 5"},
      {"read/share-read then write/share-both", {{kRead, kShareRead}, {kWrite, kShareBoth}, OPEN_EXISTING},
       "error 32, size 5"},
      {"read/share-write then write/share-both", {{kRead, kShareWrite}, {kWrite, kShareBoth}, OPEN_EXISTING},
       "ok, size 5"},
      {"read/share-both then write/share-both", {{kRead, kShareBoth}, {kWrite, kShareBoth}, OPEN_EXISTING},
       "ok, size 5"},
      {"read/share-both then write/share-write", {{kRead, kShareBoth}, {kWrite, kShareWrite}, OPEN_EXISTING},
       "error 32, size 5"},
      {"write/share-read then read/share-read", {{kWrite, kShareRead}, {kRead, kShareRead}, OPEN_EXISTING},
       "error 32, size 5"},
      {"write/share-read then read/share-both", {{kWrite, kShareRead}, {kRead, kShareBoth}, OPEN_EXISTING},
       "ok, size 5"},
      {"write/share-write then write/share-write", {{kWrite, kShareWrite}, {kWrite, kShareWrite}, OPEN_EXISTING},
       "ok, size 5"},
      {"read-write/share-both then read-write/share-both",
       {{kReadWrite, kShareBoth}, {kReadWrite, kShareBoth}, OPEN_EXISTING},
       "ok, size 5"},
      {"read/share-read then truncate-existing", {{kRead, kShareRead}, {kWrite, kShareBoth}, TRUNCATE_EXISTING},
       "error 32, size 5"},
      {"read/share-read then create-always", {{kRead, kShareRead}, {kWrite, kShareBoth}, CREATE_ALWAYS},
       "error 32, size 5"},
      {"read/share-both then create-always", {{kRead, kShareBoth}, {kWrite, kShareBoth}, CREATE_ALWAYS},
       "ok, size 0"},
  };
  // The loop variable must be a reference: the address taken from it has to be that of the table's
  // row, not of a copy that ends with the iteration.
  for (const auto& entry : sharing) {
    add(std::string("share: ") + entry.name, entry.expected, [](const CaseFolder& folder, const void* argument) {
      const auto& share = *static_cast<const ShareCase*>(argument);
      return SecondOpen(folder, share.first, share.second, share.disposition);
    }, &entry.share);
  }

  // Folder rows expect the directory bit as well: a folder set to normal reads back as 0x10 and
  // not 0.
  static const struct {
    const char* name;
    AttributeCase item;
    const char* expected;
  } attributes[] = {
      {"file read-only", {false, FILE_ATTRIBUTE_READONLY}, "0x1"},
      {"file hidden", {false, FILE_ATTRIBUTE_HIDDEN}, "0x2"},
      {"file system", {false, FILE_ATTRIBUTE_SYSTEM}, "0x4"},
      {"file hidden+read-only", {false, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY}, "0x3"},
      {"folder hidden", {true, FILE_ATTRIBUTE_HIDDEN}, "0x12"},
      {"folder normal", {true, FILE_ATTRIBUTE_NORMAL}, "0x10"},
  };
  for (const auto& entry : attributes) {
    add(std::string("attributes: ") + entry.name, entry.expected, [](const CaseFolder& folder, const void* argument) {
      const auto& item = *static_cast<const AttributeCase*>(argument);
      return AttributesAfterSet(folder, item.directory, item.attributes);
    }, &entry.item);
  }
  add("attributes: missing file", "0xffffffff, error 2", [](const CaseFolder& folder, const void*) {
    return AttributesOf(folder / "missing.txt");
  });
  // Error 3 stands for a missing folder on the way, while the case above gets error 2 for a
  // missing last name. The open, delete, move and disk space cases draw the same line.
  add("attributes: file in a missing folder", "0xffffffff, error 3", [](const CaseFolder& folder, const void*) {
    return AttributesOf(folder / "missing\\file.txt");
  });
  add("attributes: set on a missing file", "error 2", [](const CaseFolder& folder, const void*) {
    return Outcome(SetFileAttributesA((folder / "missing.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
  });

  // Two outcomes look alike but differ: a pattern without a match in an existing folder gives
  // error 2, and a search inside a missing folder gives error 3.
  static const struct {
    const char* pattern;
    const char* expected;
  } finds[] = {
      {"*", ". .. a.txt ab.log b.txt c.dat noext sub"},
      {"*.*", ". .. a.txt ab.log b.txt c.dat noext sub"},
      {"*.txt", "a.txt b.txt"},
      {"?.txt", "a.txt b.txt"},
      {"a?.*", "ab.log"},
      {"a.txt", "a.txt"},
      {"sub", "sub"},
      {"*.xyz", "error 2"},
      {"missing.txt", "error 2"},
      {"missing\\*", "error 3"},
  };
  for (const auto& entry : finds) {
    // The pattern is already a pointer to a string literal, so it is passed as it is and cast back
    // to const char*, unlike the tables that pass the address of a row's struct.
    add(std::string("find: ") + entry.pattern, entry.expected, [](const CaseFolder& folder, const void* argument) {
      return FoundIn(folder, static_cast<const char*>(argument));
    }, entry.pattern);
  }
  add("find: other letter case", "a.txt b.txt", [](const CaseFolder& folder, const void*) {
    return FoundIn(folder, "*.TXT");
  });
  // Calls Found directly, since FoundIn would first fill the folder. Even an empty folder lists
  // its own two dot entries.
  add("find: in an empty folder", ". ..", [](const CaseFolder& folder, const void*) { return Found(folder / "*"); });
  // The path ends at the separator, so there is no name to look for and the search fails although
  // the folder exists.
  add("find: the folder with a final backslash", "error 2", [](const CaseFolder& folder, const void*) {
    return Found(folder.path + "\\");
  });

  // Success is not the same in each row: opening an existing file with OPEN_ALWAYS or
  // CREATE_ALWAYS leaves error 183, while OPEN_ALWAYS leaves 0 when it had to create the file.
  static const OpenCase opens[] = {
      {"missing file", kRead, OPEN_EXISTING, "missing.txt", "error 2"},
      {"file in a missing folder", kRead, OPEN_EXISTING, "missing\\file.txt", "error 3"},
      {"new file in a missing folder", kWrite, CREATE_ALWAYS, "missing\\file.txt", "error 3"},
      {"create-new over a file", kWrite, CREATE_NEW, "plain.txt", "error 80"},
      {"create-always over a file", kWrite, CREATE_ALWAYS, "plain.txt", "ok, error 183"},
      {"open-always of a file", kRead, OPEN_ALWAYS, "plain.txt", "ok, error 183"},
      {"open-always of a new file", kRead, OPEN_ALWAYS, "new.txt", "ok, error 0"},
      {"read a read-only file", kRead, OPEN_EXISTING, "locked.txt", "ok, error 0"},
      {"a folder without backup semantics", kRead, OPEN_EXISTING, "sub", "error 5"},
      {"a file as a folder", kRead, OPEN_EXISTING, "plain.txt\\inner.txt", "error 3"},
  };
  for (const auto& entry : opens) {
    add(std::string("open: ") + entry.name, entry.expected, [](const CaseFolder& folder, const void* argument) {
      const auto& open = *static_cast<const OpenCase*>(argument);
      return OpenOutcome(folder, open.access, open.disposition, open.path);
    }, &entry);
  }
  // Uses the case's own folder, which main has already created.
  add("make folder: existing", "error 183", [](const CaseFolder& folder, const void*) {
    return Outcome(CreateDirectoryA(folder.path.c_str(), nullptr));
  });
  add("make folder: in a missing folder", "error 3", [](const CaseFolder& folder, const void*) {
    return Outcome(CreateDirectoryA((folder / "missing\\new").c_str(), nullptr));
  });

  add("delete: read-only file", "error 5, still there", [](const CaseFolder& folder, const void*) {
    return DeleteReadOnly(folder);
  });
  add("delete: a folder", "error 5, still there",
      [](const CaseFolder& folder, const void*) { return DeleteFolder(folder); });
  add("delete: missing file", "error 2", [](const CaseFolder& folder, const void*) {
    return Outcome(DeleteFileA((folder / "missing.txt").c_str()));
  });
  add("delete: file in a missing folder", "error 3", [](const CaseFolder& folder, const void*) {
    return Outcome(DeleteFileA((folder / "missing\\file.txt").c_str()));
  });
  add("remove folder: not empty", "error 145, still there", [](const CaseFolder& folder, const void*) {
    return RemoveFullFolder(folder);
  });
  add("remove folder: a file", "error 267, still there", [](const CaseFolder& folder, const void*) {
    return RemoveFileAsFolder(folder);
  });
  add("remove folder: missing", "error 2", [](const CaseFolder& folder, const void*) {
    return Outcome(RemoveDirectoryA((folder / "missing").c_str()));
  });

  // Without the replace flag an existing target gives error 183, be it a file or a folder. With
  // the flag a file is replaced, but a folder never is: the answer becomes error 5, even for the
  // empty one. Moving a file onto itself succeeds and changes nothing.
  static const struct {
    const char* name;
    MoveCase move;
    const char* expected;
  } moves[] = {
      {"a file", {"file.txt", "moved.txt", 0}, "ok; source missing; target 0x0 size 5"},
      {"a file onto a file", {"file.txt", "other.txt", 0}, "error 183; source 0x0 size 5; target 0x0 size 3"},
      {"a file replacing a file", {"file.txt", "other.txt", MOVEFILE_REPLACE_EXISTING},
       "ok; source missing; target 0x0 size 5"},
      {"a file onto a folder", {"file.txt", "empty", 0}, "error 183; source 0x0 size 5; target 0x10"},
      {"a file replacing a folder", {"file.txt", "empty", MOVEFILE_REPLACE_EXISTING},
       "error 5; source 0x0 size 5; target 0x10"},
      {"a folder with its files", {"sub", "moved", 0}, "ok; source missing; target 0x10"},
      {"a folder replacing a folder", {"sub", "empty", MOVEFILE_REPLACE_EXISTING}, "error 5; source 0x10; target 0x10"},
      {"a folder into itself", {"sub", "sub\\deeper", 0}, "error 87; source 0x10; target missing"},
      {"a read-only file", {"locked.txt", "moved.txt", 0}, "ok; source missing; target 0x1 size 5"},
      {"a file onto itself", {"file.txt", "file.txt", 0}, "ok; source 0x0 size 5; target 0x0 size 5"},
      {"a file, written through", {"file.txt", "sub\\moved.txt", MOVEFILE_WRITE_THROUGH},
       "ok; source missing; target 0x0 size 5"},
      {"a missing file", {"missing.txt", "moved.txt", 0}, "error 2; source missing; target missing"},
      {"a file in a missing folder", {"missing\\file.txt", "moved.txt", 0}, "error 3; source missing; target missing"},
      {"into a missing folder", {"file.txt", "missing\\moved.txt", 0}, "error 3; source 0x0 size 5; target missing"},
  };
  for (const auto& entry : moves) {
    add(std::string("move: ") + entry.name, entry.expected, [](const CaseFolder& folder, const void* argument) {
      const auto& move = *static_cast<const MoveCase*>(argument);
      return MoveOutcome(folder, move.source, move.target, move.flags);
    }, &entry.move);
  }

  // Defined here and not with the sharing constants above, as the second-open cases involve only
  // sharing of reading and writing.
  constexpr DWORD kShareDelete = FILE_SHARE_DELETE;
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // Deleting or moving away works when the holder shares deletion or has no data access, and
  // otherwise gives error 32. Replacing a held file is refused with error 5 even in the rows where
  // the holder shares everything.
  static const struct {
    const char* name;
    HeldCase held;
    const char* expected;
  } whileHeld[] = {
      {"delete, held sharing nothing", {{kRead, kShareNone, nullptr}, WhileHeld::Delete},
       "error 32, holder reads 12345; then held.bin new.bin"},
      {"delete, held sharing read and write", {{kRead, kShareBoth, nullptr}, WhileHeld::Delete},
       "error 32, holder reads 12345; then held.bin new.bin"},
      {"delete, held sharing delete", {{kRead, kShareDelete, nullptr}, WhileHeld::Delete},
       "ok, holder reads 12345; then new.bin"},
      {"delete, held sharing all", {{kWrite, kShareAll, nullptr}, WhileHeld::Delete}, "ok; then new.bin"},
      {"delete, held without data access", {{0, kShareNone, nullptr}, WhileHeld::Delete}, "ok; then new.bin"},
      {"delete, held by fopen_s rb", {{0, 0, "rb"}, WhileHeld::Delete},
       "error 32, holder reads 12345; then held.bin new.bin"},
      {"move away, held sharing read and write", {{kRead, kShareBoth, nullptr}, WhileHeld::MoveAway},
       "error 32, holder reads 12345; then held.bin new.bin"},
      {"move away, held sharing delete", {{kRead, kShareDelete, nullptr}, WhileHeld::MoveAway},
       "ok, holder reads 12345; then moved.bin new.bin"},
      {"move away, held without data access", {{0, kShareNone, nullptr}, WhileHeld::MoveAway},
       "ok; then moved.bin new.bin"},
      {"move away, held by fopen_s r+b", {{0, 0, "r+b"}, WhileHeld::MoveAway},
       "error 32, holder reads 12345; then held.bin new.bin"},
      {"replace, held sharing all", {{kRead, kShareAll, nullptr}, WhileHeld::Replace},
       "error 5, holder reads 12345; then held.bin new.bin"},
      {"replace, held without data access", {{0, kShareAll, nullptr}, WhileHeld::Replace},
       "error 5; then held.bin new.bin"},
  };
  for (const auto& entry : whileHeld) {
    add(std::string("while held: ") + entry.name, entry.expected, [](const CaseFolder& folder, const void* argument) {
      const auto& held = *static_cast<const HeldCase*>(argument);
      return ActWhileHeld(folder, held.holder, held.action);
    }, &entry.held);
  }

  // Flushing needs write access: a reader and a handle without data access get error 5, whereas a
  // closed handle gets error 6.
  static const struct {
    const char* name;
    FlushThrough through;
    const char* expected;
  } flushes[] = {
      {"a writer", FlushThrough::Writer, "ok"},
      {"a reader", FlushThrough::Reader, "error 5"},
      {"a handle without data access", FlushThrough::NoAccess, "error 5"},
      {"a closed handle", FlushThrough::ClosedHandle, "error 6"},
  };
  for (const auto& entry : flushes) {
    add(std::string("flush: ") + entry.name, entry.expected, [](const CaseFolder& folder, const void* argument) {
      return FlushOutcome(folder, *static_cast<const FlushThrough*>(argument));
    }, &entry.through);
  }

  // The lambda only adapts the signature. The temporary path does not depend on the case's folder.
  add("temp path: shape", "ends in \\, a folder",
      [](const CaseFolder& folder, const void*) { return TempPathShape(folder); });
  add("temp path: buffer sizes", "0: L+1, L: L+1, L+1: L, terminated", [](const CaseFolder& folder, const void*) {
    return TempPathBufferRule(folder);
  });

  add("disk space: existing folder", "ok",
      [](const CaseFolder& folder, const void*) { return DiskSpace(folder.path + "\\"); });
  add("disk space: missing folder", "error 2", [](const CaseFolder& folder, const void*) {
    return DiskSpace(folder / "missing\\");
  });
  add("disk space: in a missing folder", "error 3", [](const CaseFolder& folder, const void*) {
    return DiskSpace(folder / "missing\\deeper\\");
  });
  // An existing path that is not a folder has its own answer, error 267, distinct from the two
  // missing-folder errors above.
  add("disk space: a file", "error 267", [](const CaseFolder& folder, const void*) {
    differential::MakeFile(folder / "plain.txt", "x");
    return DiskSpace(folder / "plain.txt");
  });
  add("allocation unit: existing folder", "ok, unit > 0, total in whole units",
      [](const CaseFolder& folder, const void*) { return AllocationUnit(folder.path + "\\"); });
  // All four results are optional, so the call must succeed with null for each of them.
  add("allocation unit: no outputs", "ok", [](const CaseFolder& folder, const void*) {
    return Outcome(GetDiskFreeSpaceA(folder.path.c_str(), nullptr, nullptr, nullptr, nullptr));
  });
  add("allocation unit: missing folder", "error 2", [](const CaseFolder& folder, const void*) {
    return AllocationUnit(folder / "missing\\");
  });
  add("allocation unit: in a missing folder", "error 3", [](const CaseFolder& folder, const void*) {
    return AllocationUnit(folder / "missing\\deeper\\");
  });
  return cases;
}

}  // namespace

int main() {
  char temp[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof temp, temp);
  // Set-up failures exit with 2, so a caller can tell them from mismatches, which exit with 1.
  if (length == 0 || length >= sizeof temp) {
    std::printf("GetTempPathA failed: %lu\n", static_cast<unsigned long>(length));
    return 2;
  }
  // The process id keeps runs that overlap in the same temporary folder apart, such as the two
  // builds side by side.
  const CaseFolder root{std::string(temp) + "files-differential-" + std::to_string(GetCurrentProcessId())};
  // Clears what an earlier run with the same process id may have left, as the creation below fails
  // if the folder exists.
  RemoveTree(root.path);
  if (!CreateDirectoryA(root.path.c_str(), nullptr)) {
    std::printf("cannot make %s: %lu\n", root.path.c_str(), static_cast<unsigned long>(GetLastError()));
    return 2;
  }

  int mismatches = 0;
  const auto cases = Cases();
  for (std::size_t index = 0; index < cases.size(); ++index) {
    // Folders are numbered by position in the table, so the files, attributes and leftovers of one
    // case cannot reach another.
    const CaseFolder folder{root / ("case" + std::to_string(index))};
    CreateDirectoryA(folder.path.c_str(), nullptr);
    if (!differential::Matches(cases[index].name, cases[index].expected,
                               cases[index].run(folder, cases[index].argument))) {
      ++mismatches;
    }
  }
  // Done once after all cases and not after each, and it clears read-only attributes on the way,
  // which several cases leave set.
  RemoveTree(root.path);
  std::printf("%zu cases, %d mismatches\n", cases.size(), mismatches);
  return mismatches == 0 ? 0 : 1;
}

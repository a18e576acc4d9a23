// What the tables of cases share that run twice, against the stand-in on Linux and
// against the real system libraries under Wine: header-only, so that the Windows
// build needs nothing of tests/support but this file.
#pragma once

#include <cstdio>
#include <string>

#include "winapi.h"

namespace differential {

// Writes `bytes` as the whole of a new file at `path`.
inline bool MakeFile(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return wrote && written == bytes.size();
}

// Whether a case answered as expected; prints the case when it did not.
inline bool Matches(const std::string& name, const std::string& expected, const std::string& got) {
  if (got == expected) return true;
  std::printf("MISMATCH %s:\n  expected \"%s\"\n  got      \"%s\"\n", name.c_str(), expected.c_str(), got.c_str());
  return false;
}

}  // namespace differential

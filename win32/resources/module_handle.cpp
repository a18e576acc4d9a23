/*
 * Answers for one module, the running executable, by the null name or by its file name in any
 * case, with or without ".exe"; other names fail with ERROR_MOD_NOT_FOUND.
 */
#include <strings.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "win32/errors.h"
#include "win32/resources.h"

namespace {

// The executable's instance is a token: nothing is loaded at its address.
char executableInstance;

std::string ExecutableFileName() {
  char path[PATH_MAX];
  // readlink writes no NUL, so the string is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string full(path, static_cast<std::size_t>(length));
  return full.substr(full.find_last_of('/') + 1);
}

bool NamesExecutable(std::string name) {
  std::string own = ExecutableFileName();
  if (strcasecmp(name.c_str(), own.c_str()) == 0) return true;
  return strcasecmp(name.c_str(), (own + ".exe").c_str()) == 0;
}

}  // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr || NamesExecutable(lpModuleName)) {
    return reinterpret_cast<HMODULE>(&executableInstance);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

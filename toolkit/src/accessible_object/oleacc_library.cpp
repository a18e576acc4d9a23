/*
 * Looks up the two oleacc.dll functions on first use and keeps the result for the life of the
 * process.
 */
#include "oleacc_library.h"

#include <optional>

namespace toolkit {
namespace {

template <class Function>
bool Resolve(HMODULE library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return function != nullptr;
}

std::optional<OleaccLibrary> LoadOleacc() {
  HMODULE library = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library) return std::nullopt;
  OleaccLibrary functions{};
  // Both or neither: callers test only the table pointer before calling through it.
  if (!Resolve(library, "LresultFromObject", functions.lresultFromObject) ||
      !Resolve(library, "CreateStdAccessibleObject", functions.createStdAccessibleObject)) {
    return std::nullopt;
  }
  return functions;
}

}  // namespace

const OleaccLibrary* SystemOleacc() {
  // A failed load is remembered too, so later calls return null without trying again.
  static const std::optional<OleaccLibrary> library = LoadOleacc();
  return library ? &*library : nullptr;
}

}  // namespace toolkit

/*
 * Serves registered blocks of bytes through the Windows resource calls. RegisterEmbeddedResources
 * fills one process-wide list, FindResourceA searches it, and the handle it returns is the address
 * of a list entry, which LoadResource and SizeofResource look up again before use. Adding entries
 * can move the list's storage, so registration has to be complete before the first handle is given
 * out.
 */
#include <strings.h>

#include <charconv>
#include <string_view>
#include <vector>

#include "win32/errors.h"
#include "win32/resources.h"
#include "win32_stand_in/embedded_resources.h"

namespace win32 {
namespace {

// Built on the first call, so registrations that run during static initialization find it ready.
std::vector<EmbeddedResource>& Registered() {
  static std::vector<EmbeddedResource> resources;
  return resources;
}

// A resource type or name as the caller gave it: a number, "#<number>", or a string.
struct ResourceKey {
  const char* text = nullptr;
  WORD number = 0;
};

ResourceKey KeyFrom(LPCSTR given) {
  if (IS_INTRESOURCE(given)) return {nullptr, static_cast<WORD>(reinterpret_cast<ULONG_PTR>(given))};
  // The whole rest must be a decimal number that fits a WORD: "#101" becomes number 101, while
  // "#", "#12a" and "#70000" are kept as text.
  if (given[0] == '#') {
    std::string_view digits(given + 1);
    WORD number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error == std::errc() && end == digits.data() + digits.size()) return {nullptr, number};
  }
  return {given, 0};
}

bool Matches(const char* storedText, WORD storedNumber, const ResourceKey& key) {
  // A number and a text do not match each other, so an entry stored under the text "101" is not
  // found by "#101".
  if (key.text == nullptr) return storedText == nullptr && storedNumber == key.number;
  return storedText != nullptr && strcasecmp(storedText, key.text) == 0;
}

bool IsOwnModule(HMODULE module) { return module == nullptr || module == GetModuleHandleA(nullptr); }

const EmbeddedResource* RegisteredEntry(HRSRC handle) {
  // Compares addresses and does not dereference the handle, so a foreign or null value ends in
  // ERROR_INVALID_HANDLE.
  for (const EmbeddedResource& resource : Registered()) {
    if (reinterpret_cast<HRSRC>(const_cast<EmbeddedResource*>(&resource)) == handle) return &resource;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace

void RegisterEmbeddedResources(std::span<const EmbeddedResource> resources) {
  Registered().insert(Registered().end(), resources.begin(), resources.end());
}

}  // namespace win32

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  using namespace win32;
  if (!IsOwnModule(hModule) || lpName == nullptr || lpType == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ResourceKey type = KeyFrom(lpType);
  ResourceKey name = KeyFrom(lpName);
  // Tells the two failures apart: a known type with an unknown name, or no entry of that type.
  bool typeSeen = false;
  for (const EmbeddedResource& resource : Registered()) {
    if (!Matches(resource.typeString, resource.typeNumber, type)) continue;
    typeSeen = true;
    if (Matches(resource.nameString, resource.nameNumber, name)) {
      return reinterpret_cast<HRSRC>(const_cast<EmbeddedResource*>(&resource));
    }
  }
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
  if (!win32::IsOwnModule(hModule)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const win32::EmbeddedResource* resource = win32::RegisteredEntry(hResInfo);
  return resource == nullptr ? nullptr : const_cast<unsigned char*>(resource->data);
}

// The data never moves, so the "global" is the data itself.
LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  if (!win32::IsOwnModule(hModule)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const win32::EmbeddedResource* resource = win32::RegisteredEntry(hResInfo);
  return resource == nullptr ? 0 : static_cast<DWORD>(resource->size);
}

// Resources stay loaded for the life of the process, as on Windows.
BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

#include "archive_inspection.h"

#include <array>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "archive_entry_name.h"
#include "ascii_text.h"
#include "product/product_constants.h"
#include "transaction_names.h"
#include "winapi.h"

namespace engine {
namespace {

constexpr std::string_view kForbiddenCharacters = "\"<>|*?:";
constexpr std::array<std::string_view, 4> kDeviceNames = {"con", "prn", "aux", "nul"};
constexpr std::array<std::string_view, 2> kNumberedDeviceNames = {"com", "lpt"};
// The install run looks for the main executable at the product directory plus this suffix.
constexpr std::string_view kMainExecutable = std::string_view(product::kMainExecutableSuffix).substr(1);

// Reasons end up in reports: control characters are shown as escapes.
std::string Printable(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string Reason(std::string_view what, std::string_view name) { return std::string(what) + " " + Printable(name); }

// The name's components without empty and "." ones, which Windows passes over.
std::vector<std::string_view> ComponentsOf(std::string_view name) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view component = name.substr(start, end - start);
    if (!component.empty() && component != ".") components.push_back(component);
    start = end + 1;
  }
  return components;
}

// Where Windows puts the entry, relative to the product directory: one text per place.
std::string PlaceOf(const std::vector<std::string_view>& components) {
  std::string place;
  for (const std::string_view component : components) {
    if (!place.empty()) place += '\\';
    place += LowerAscii(component);
  }
  return place;
}

bool HoldsForbiddenCharacter(std::string_view name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || kForbiddenCharacters.find(c) != std::string_view::npos) return true;
  }
  return false;
}

// "CON", "nul.txt", "com1.log": Windows opens the device instead of a file of that name.
bool IsDeviceName(std::string_view component) {
  std::string stem = LowerAscii(component.substr(0, component.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const std::string_view device : kDeviceNames) {
    if (stem == device) return true;
  }
  for (const std::string_view device : kNumberedDeviceNames) {
    if (stem.size() == 4 && stem.starts_with(device) && stem[3] >= '1' && stem[3] <= '9') return true;
  }
  return false;
}

// Windows drops a component's trailing dots and spaces and opens devices by name, so the
// file would land elsewhere or nowhere.
bool WindowsWouldAlter(const std::vector<std::string_view>& components) {
  for (const std::string_view component : components) {
    if (component.back() == '.' || component.back() == ' ' || IsDeviceName(component)) return true;
  }
  return false;
}

bool IsRunsOwnName(std::string_view component) {
  const std::string lower = LowerAscii(component);
  return lower == LowerAscii(kBackupFolderName) || lower == LowerAscii(kLockFileName);
}

// The reason a sanitised name cannot be extracted as it stands; empty when it can.
std::string NameFault(std::size_t index, const std::string& name, const std::string& productDirectory) {
  const std::vector<std::string_view> components = ComponentsOf(name);
  if (components.empty()) return "empty name at entry " + std::to_string(index);
  if (LeadsOutsideBase(name)) return Reason("name leads outside", name);
  if (HoldsForbiddenCharacter(name)) return Reason("forbidden character in", name);
  if (WindowsWouldAlter(components)) return Reason("name windows cannot hold", name);
  if (IsRunsOwnName(components.front())) return Reason("reserved name", name);
  if (productDirectory.size() + 1 + name.size() >= MAX_PATH) return Reason("path too long for", name);
  return {};
}

std::string EntryFault(zip::ReadStatus status, const zip::Entry& entry, const std::string& name) {
  switch (status) {
    case zip::ReadStatus::kOk: return {};
    case zip::ReadStatus::kEncrypted: return Reason("encrypted entry", name);
    case zip::ReadStatus::kUnsupported:
      return Reason("unsupported method " + std::to_string(entry.method) + " in", name);
    case zip::ReadStatus::kSourceError: return Reason("unreadable entry", name);
    case zip::ReadStatus::kNoSuchEntry:
    case zip::ReadStatus::kCorrupt:
    case zip::ReadStatus::kSinkRefused: break;
  }
  return Reason("damaged entry", name);
}

// The places taken so far: a file's place may be taken once, a folder's many times, never both.
class Places {
 public:
  // False when `components` clash with a place taken before.
  bool Take(const std::vector<std::string_view>& components, bool isDirectory) {
    const std::string place = PlaceOf(components);
    if (files_.contains(place)) return false;
    if (!isDirectory && folders_.contains(place)) return false;
    if (isDirectory) {
      folders_.insert(place);
    } else {
      files_.insert(place);
    }
    return TakeFoldersAbove(place);
  }
  std::size_t FolderCount() const { return folders_.size(); }

 private:
  // Each folder along the way; once one is known, those above it are too.
  bool TakeFoldersAbove(const std::string& place) {
    for (std::size_t end = place.rfind('\\'); end != std::string::npos; end = place.rfind('\\', end - 1)) {
      std::string folder = place.substr(0, end);
      if (files_.contains(folder)) return false;
      if (!folders_.insert(std::move(folder)).second) return true;
    }
    return true;
  }

  std::unordered_set<std::string> files_;
  std::unordered_set<std::string> folders_;
};

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b ? std::numeric_limits<std::uint64_t>::max()
                                                                       : a * b;
}

std::uint64_t RoundedUp(std::uint64_t size, std::uint64_t unit) {
  return SaturatingProduct(size / unit + (size % unit != 0 ? 1 : 0), unit);
}

// The reason entry `index` cannot be installed; empty when it can. Takes its place in `places`.
std::string EntryRefusal(zip::Archive& archive, const InspectedEntry& inspected, const std::string& productDirectory,
                         Places& places) {
  if (std::string fault = NameFault(inspected.index, inspected.name, productDirectory); !fault.empty()) return fault;
  const zip::Entry& entry = archive.EntryAt(inspected.index);
  if (std::string fault = EntryFault(archive.CheckEntry(inspected.index), entry, inspected.name); !fault.empty()) {
    return fault;
  }
  const bool placeFree = places.Take(ComponentsOf(inspected.name), inspected.isDirectory);
  return placeFree ? std::string() : Reason("duplicate name", inspected.name);
}

ArchiveInspection Refused(std::string reason) {
  ArchiveInspection refused;
  refused.refusal = std::move(reason);
  return refused;
}

}  // namespace

ArchiveInspection InspectArchive(zip::Archive& archive, const std::string& productDirectory,
                                 std::uint64_t allocationUnit) {
  const std::uint64_t unit = allocationUnit == 0 ? 1 : allocationUnit;
  ArchiveInspection inspection;
  inspection.entries.reserve(archive.EntryCount());
  Places places;
  bool hasMainExecutable = false;
  for (std::size_t index = 0; index < archive.EntryCount(); ++index) {
    const zip::Entry& entry = archive.EntryAt(index);
    InspectedEntry inspected{index, SanitiseEntryName(entry.name), entry.IsDirectory(), entry.uncompressedSize};
    if (std::string refusal = EntryRefusal(archive, inspected, productDirectory, places); !refusal.empty()) {
      return Refused(std::move(refusal));
    }
    hasMainExecutable = hasMainExecutable || (!inspected.isDirectory && inspected.name == kMainExecutable);
    if (!inspected.isDirectory) {
      inspection.bytesOnVolume = SaturatingSum(inspection.bytesOnVolume, RoundedUp(inspected.size, unit));
    }
    inspection.entries.push_back(std::move(inspected));
  }
  if (!hasMainExecutable) return Refused("no " + std::string(kMainExecutable) + " at the top");
  inspection.bytesOnVolume = SaturatingSum(inspection.bytesOnVolume, SaturatingProduct(places.FolderCount(), unit));
  return inspection;
}

}  // namespace engine

#include "zip64_fields.h"

#include <array>

#include "field_reader.h"

namespace zip {
namespace {

constexpr std::uint16_t kZip64Tag = 1;

// The ZIP64 field's data; empty when the extra field holds none. Other fields are
// opaque and may be malformed: the walk stops where one would run past the end.
std::span<const std::uint8_t> Zip64Data(std::span<const std::uint8_t> extraField) {
  FieldReader reader(extraField);
  while (reader.left() >= 4) {
    const std::uint16_t tag = reader.U16();
    const std::span<const std::uint8_t> data = reader.Bytes(reader.U16());
    if (!reader.ok()) break;
    if (tag == kZip64Tag) return data;
  }
  return {};
}

}  // namespace

bool ResolveZip64Fields(std::span<const std::uint8_t> extraField, Zip64Fields& fields) {
  const std::array<std::uint64_t*, 3> inOrder{&fields.uncompressedSize, &fields.compressedSize,
                                              &fields.localHeaderOffset};
  bool needed = false;
  for (const std::uint64_t* field : inOrder) needed = needed || *field == kZip64Marker;
  if (!needed) return true;
  FieldReader reader(Zip64Data(extraField));
  for (std::uint64_t* field : inOrder) {
    if (*field != kZip64Marker) continue;
    const std::uint64_t value = reader.U64();
    if (!reader.ok()) return false;
    *field = value;
  }
  return true;
}

}  // namespace zip

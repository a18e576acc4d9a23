// The resources the build embeds in a program (cmake/EmbedResources.cmake), which
// FindResourceA and its companions read.
#pragma once

#include <cstddef>
#include <span>

#include "win32/types.h"

namespace win32 {

// One resource as the build embedded it: a type and a name, each a number or a
// string (the string is null for a number).
struct EmbeddedResource {
  const char* typeString;
  WORD typeNumber;
  const char* nameString;
  WORD nameNumber;
  const unsigned char* data;
  std::size_t size;
};

// Called by the source that the resource generator writes, before main. The
// entries must outlive the process; a later registration adds to the earlier ones.
void RegisterEmbeddedResources(std::span<const EmbeddedResource> resources);

}  // namespace win32

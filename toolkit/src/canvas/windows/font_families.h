// DirectWrite's factory and the families the skin's faces resolve to, shared by the process.
#pragma once

#include <dwrite.h>

#include <string>

namespace toolkit {

// One factory for the process: making it is the slow part, and it is thread-safe. Null when
// DirectWrite is missing.
IDWriteFactory* SharedWriteFactory();

// `face` when the system has that family, else the family GDI picks for the system's message
// font, so that text never goes missing. Looked up once per face.
const std::wstring& FamilyFor(const std::string& face);

}  // namespace toolkit

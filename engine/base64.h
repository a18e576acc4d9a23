// Decoding the base64 lines of minisign's key and signature files.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// Strict base64 of at most 4,096 characters: whole quads of the standard alphabet, "="
// padding only at the end, no blanks anywhere. Nullopt otherwise.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace engine

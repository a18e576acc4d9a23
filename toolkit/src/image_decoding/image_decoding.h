// Decoding an image file's bytes into the pixels the painter draws, on the platform's own
// decoder: gdk-pixbuf on Linux, the Windows Imaging Component on Windows. Both give the same
// bytes for a PNG; a JPEG may differ by the decoders' rounding.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace toolkit {

// Pixels as cairo's ARGB32 holds them: native-endian 0xAARRGGBB words (B, G, R, A in memory
// on the little-endian machines the toolkit runs on), colour premultiplied by alpha, rows
// `stride` bytes apart from the top.
struct DecodedImage {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint32_t> pixels;
};

// The pixels of a PNG (alpha kept) or a JPEG (opaque); nothing for other bytes, a damaged or
// cut image, or one larger than FitsDecodingBound allows (refused from its header).
std::optional<DecodedImage> DecodeImage(std::string_view bytes);

}  // namespace toolkit

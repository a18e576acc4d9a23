#include "image_cache.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "image_decoding.h"
#include "toolkit/skin_package.h"
#include "values.h"

namespace toolkit {
namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

std::map<std::string, Surface>& Cache() {
  static std::map<std::string, Surface> cache;  // a null entry: failed
  return cache;
}

std::optional<std::string> ReadWorkingDirectoryFile(std::string_view file) {
  std::ifstream in{std::string(file), std::ios::binary};
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// cairo's ARGB32 rows are as many bytes as the decoded ones, but a surface may pad its stride.
Surface ToSurface(const DecodedImage& image) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  unsigned char* target = cairo_image_surface_get_data(surface.get());
  int targetStride = cairo_image_surface_get_stride(surface.get());
  const auto* source = reinterpret_cast<const unsigned char*>(image.pixels.data());
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(target + static_cast<std::ptrdiff_t>(y) * targetStride,
                source + static_cast<std::ptrdiff_t>(y) * image.stride, static_cast<std::size_t>(image.width) * 4);
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

Surface Load(std::string_view file) {
  std::optional<std::string> bytes = ReadSkinEntry(file);
  if (!bytes) bytes = ReadWorkingDirectoryFile(file);
  if (!bytes) return nullptr;
  std::optional<DecodedImage> image = DecodeImage(*bytes);
  if (!image) return nullptr;
  return ToSurface(*image);
}

cairo_surface_t* FindLoaded(std::string_view file) {
  std::string key = ToLower(file);
  auto found = Cache().find(key);
  if (found == Cache().end()) found = Cache().emplace(key, Load(file)).first;
  return found->second.get();
}

std::string DoubleDensityName(std::string_view file) {
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return std::string(file) + "@2x";
  return std::string(file.substr(0, dot)) + "@2x" + std::string(file.substr(dot));
}

}  // namespace

Image FindImage(std::string_view file, int deviceScale) {
  if (deviceScale >= 2) {
    if (cairo_surface_t* fine = FindLoaded(DoubleDensityName(file))) return Image{fine, 2};
  }
  return Image{FindLoaded(file), 1};
}

}  // namespace toolkit

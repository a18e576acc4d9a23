#include "image_cache.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>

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

GdkPixbuf* DecodePixbuf(const std::string& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()),
                                         bytes.size(), nullptr);
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf) g_object_ref(pixbuf);
  g_object_unref(loader);
  return pixbuf;
}

// n / 255 for n up to 255 * 255, by a multiplication: built for size, the compiler keeps a
// division for each channel of each pixel, which is most of the conversion's time.
constexpr std::uint32_t DivideBy255(std::uint32_t n) { return (n * 0x8081u) >> 23; }

constexpr bool DividesExactly() {
  for (std::uint32_t n = 0; n <= 255 * 255; ++n) {
    if (DivideBy255(n) != n / 255) return false;
  }
  return true;
}
static_assert(DividesExactly());

// cairo wants native-endian ARGB with the colour premultiplied by alpha. An image without
// alpha is opaque and keeps its colour as it is.
std::uint32_t PremultipliedPixel(const guchar* in, bool alpha) {
  if (!alpha) return 0xFF000000u | (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
  const std::uint32_t a = in[3];
  return (a << 24) | (DivideBy255(in[0] * a) << 16) | (DivideBy255(in[1] * a) << 8) | DivideBy255(in[2] * a);
}

Surface ToSurface(GdkPixbuf* pixbuf) {
  int width = gdk_pixbuf_get_width(pixbuf);
  int height = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  unsigned char* target = cairo_image_surface_get_data(surface.get());
  int targetStride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    const guchar* in = source + y * sourceStride;
    auto* out = reinterpret_cast<std::uint32_t*>(target + y * targetStride);
    for (int x = 0; x < width; ++x, in += channels) out[x] = PremultipliedPixel(in, alpha);
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

Surface Load(std::string_view file) {
  std::optional<std::string> bytes = ReadSkinEntry(file);
  if (!bytes) bytes = ReadWorkingDirectoryFile(file);
  if (!bytes || bytes->empty()) return nullptr;
  GdkPixbuf* pixbuf = DecodePixbuf(*bytes);
  if (!pixbuf) return nullptr;
  Surface surface = ToSurface(pixbuf);
  g_object_unref(pixbuf);
  return surface;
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

// Decoding through gdk-pixbuf, which gives 8-bit RGB or RGBA rows.
#include <algorithm>
#include <memory>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "decoded_pixels.h"
#include "image_decoding.h"

namespace toolkit {
namespace {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using Loader = std::unique_ptr<GdkPixbufLoader, ObjectUnref>;
using Pixbuf = std::unique_ptr<GdkPixbuf, ObjectUnref>;

// Called once the header is read and before the loader allocates the pixels: a size of 0
// makes the loader stop with an error.
void RefuseOversized(GdkPixbufLoader* loader, int width, int height, gpointer) {
  if (!FitsDecodingBound(width, height)) gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// The loader takes data that ends early as a whole image: a PNG's rows not reached stay in its
// fill colour, and on closing a JPEG it makes up the missing rows. The Windows backend
// refuses such data. Rows decoded are reported as updated areas, so an image is whole when those its
// data gave, before the close, reach its bottom (an interlaced PNG or progressive JPEG cut
// after its first whole pass still passes, coarse).
void RecordRowsWritten(GdkPixbufLoader*, int, int y, int, int height, gpointer rowsWritten) {
  int& rows = *static_cast<int*>(rowsWritten);
  rows = std::max(rows, y + height);
}

// A loader made for its format decodes as the bytes are written; one left to guess holds
// small files back until it is closed.
Pixbuf DecodePixbuf(std::string_view bytes, ImageFormat format) {
  Loader loader(gdk_pixbuf_loader_new_with_type(format == ImageFormat::kPng ? "png" : "jpeg", nullptr));
  if (!loader) return nullptr;
  int rowsWritten = 0;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(RefuseOversized), nullptr);
  g_signal_connect(loader.get(), "area-updated", G_CALLBACK(RecordRowsWritten), &rowsWritten);
  bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()),
                                         bytes.size(), nullptr);
  int rowsFromData = rowsWritten;
  bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  if (!pixbuf || rowsFromData < gdk_pixbuf_get_height(pixbuf)) return nullptr;
  g_object_ref(pixbuf);
  return Pixbuf(pixbuf);
}

std::optional<DecodedImage> Premultiplied(GdkPixbuf* pixbuf) {
  std::optional<DecodedImage> image =
      AllocateImage(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
  if (!image) return std::nullopt;
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
  std::uint32_t* out = image->pixels.data();
  for (int y = 0; y < image->height; ++y) {
    const guchar* in = source + static_cast<std::ptrdiff_t>(y) * sourceStride;
    for (int x = 0; x < image->width; ++x, in += channels) {
      *out++ = PremultipliedPixel(in[0], in[1], in[2], alpha ? in[3] : 255u);
    }
  }
  return image;
}

}  // namespace

std::optional<DecodedImage> DecodeImage(std::string_view bytes) {
  ImageFormat format = FormatOf(bytes);
  if (format == ImageFormat::kNone) return std::nullopt;
  Pixbuf pixbuf = DecodePixbuf(bytes, format);
  if (!pixbuf) return std::nullopt;
  return Premultiplied(pixbuf.get());
}

}  // namespace toolkit

// Icons from the executable's icon groups, as a resource compiler lays them out:
// RT_GROUP_ICON lists the images, each an RT_ICON holding a PNG file or a DIB
// (32 bits, twice the height: colour and mask; the mask is unused with alpha).
#include <cstring>
#include <optional>

#include "gdi_objects.h"
#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

constexpr std::size_t groupHeaderSize = 6;
constexpr std::size_t groupEntrySize = 14;
constexpr int wantedSize = 128;

// A borrowed view of one resource's bytes; nothing in this file frees them.
struct Resource {
  const unsigned char* data;
  std::size_t size;
};

std::optional<Resource> Find(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(instance, name, type);
  if (found == nullptr) return std::nullopt;
  return Resource{static_cast<const unsigned char*>(LockResource(LoadResource(instance, found))),
                  SizeofResource(instance, found)};
}

template <typename Number>
Number Read(const unsigned char* at) {
  // Copied bytewise because entries are 14 bytes apart, so a field need not be aligned for its
  // type.
  Number value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The image id of the group entry nearest to 128 x 128, deeper colour first.
std::optional<WORD> ChooseImage(const Resource& group) {
  if (group.size < groupHeaderSize) return std::nullopt;
  WORD count = Read<WORD>(group.data + 4);
  // Checked once before the loop so that every entry read stays inside the resource: three entries
  // need 6 + 3 * 14 = 48 bytes.
  if (group.size < groupHeaderSize + count * groupEntrySize) return std::nullopt;
  std::optional<WORD> best;
  int bestScore = 0;
  for (WORD index = 0; index < count; ++index) {
    const unsigned char* entry = group.data + groupHeaderSize + index * groupEntrySize;
    // The width is stored in one byte, so 256 is written as 0.
    int size = entry[0] == 0 ? 256 : entry[0];
    // Each pixel away from 128 costs 4 points and each bit of depth adds one. At 32 bits, 128
    // pixels score 1032, 64 pixels 776 and 256 pixels 520. Depth can outweigh a small difference
    // in size: 124 pixels at 32 bits (1016) beat 128 pixels at 8 bits (1008).
    int score = 1000 - std::abs(size - wantedSize) * 4 + Read<WORD>(entry + 6);
    // The strict comparison keeps the earlier entry on a tie.
    if (!best || score > bestScore) {
      best = Read<WORD>(entry + 12);
      bestScore = score;
    }
  }
  return best;
}

// Returns a reference the caller owns, or null when the data does not decode.
GdkPixbuf* DecodePng(const Resource& image) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, image.data, image.size, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns its pixbuf, so an extra reference is needed for it to outlive the loader.
    if (pixbuf != nullptr) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

// Accepts only uncompressed 32-bit images with a positive width and height, and copies them into a
// new pixbuf the caller owns. Returns null for anything else.
GdkPixbuf* DecodeDib(const Resource& image) {
  if (image.size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER header;
  std::memcpy(&header, image.data, sizeof header);
  int width = header.biWidth;
  int height = header.biHeight / 2;  // colour image, then the mask
  // Counts the header and the colour rows but not the mask, so an image without mask bytes still
  // passes. 32 x 32 with a 40-byte header needs 40 + 32 * 32 * 4 = 4136 bytes.
  std::size_t pixels = header.biSize + static_cast<std::size_t>(width) * height * 4;
  if (header.biBitCount != 32 || header.biCompression != BI_RGB || width <= 0 || height <= 0 ||
      header.biSize < sizeof header || image.size < pixels) {
    return nullptr;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  guchar* target = gdk_pixbuf_get_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int row = 0; row < height; ++row) {
    // DIB rows run from the bottom up, so target row 0 comes from the last source row. Rows of
    // 32-bit pixels need no padding, but the pixbuf may pad its own, hence the separate stride.
    const unsigned char* source = image.data + header.biSize + static_cast<std::size_t>(height - 1 - row) * width * 4;
    guchar* line = target + row * stride;
    for (int column = 0; column < width; ++column) {
      // A DIB pixel is blue, green, red, alpha; the pixbuf wants red first, so the two outer
      // colours change places.
      line[column * 4 + 0] = source[column * 4 + 2];
      line[column * 4 + 1] = source[column * 4 + 1];
      line[column * 4 + 2] = source[column * 4 + 0];
      line[column * 4 + 3] = source[column * 4 + 3];
    }
  }
  return pixbuf;
}

// Data without the PNG signature, or too short to hold it, goes to DecodeDib, which checks the
// size again.
GdkPixbuf* Decode(const Resource& image) {
  static constexpr unsigned char pngSignature[] = {0x89, 'P', 'N', 'G'};
  bool png = image.size >= sizeof pngSignature && std::memcmp(image.data, pngSignature, sizeof pngSignature) == 0;
  return png ? DecodePng(image) : DecodeDib(image);
}

}  // namespace

// The pointer is borrowed: the Icon keeps the reference, so a caller who needs the pixbuf for
// longer must take one.
GdkPixbuf* PixbufOfIcon(HICON icon) {
  Icon* found = GdiObjectAs<Icon>(icon);
  return found != nullptr ? found->pixbuf : nullptr;
}

void ApplyIcons(const WindowRef& window) {
  if (!window->IsTopLevel()) return;
  GList* list = nullptr;
  for (HICON icon : {window->bigIcon, window->smallIcon}) {
    // A handle that is null or no longer an icon is left out; if both are, the empty list clears
    // the window's icons.
    if (GdkPixbuf* pixbuf = PixbufOfIcon(icon)) list = g_list_append(list, pixbuf);
  }
  gtk_window_set_icon_list(GTK_WINDOW(window->toplevel), list);
  // Frees the list cells only, as the pixbufs still belong to their Icon objects.
  g_list_free(list);
}

}  // namespace win32::windows

using namespace win32::windows;

// Takes two lookups: the group names the candidate images, then the chosen id is looked up as an
// RT_ICON of the same module. A failure after the group was found sets
// ERROR_RESOURCE_DATA_NOT_FOUND.
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  std::optional<Resource> group = Find(hInstance, lpIconName, RT_GROUP_ICON);
  if (!group) return nullptr;
  std::optional<WORD> imageId = ChooseImage(*group);
  std::optional<Resource> image = imageId ? Find(hInstance, MAKEINTRESOURCEA(*imageId), RT_ICON) : std::nullopt;
  GdkPixbuf* pixbuf = image ? Decode(*image) : nullptr;
  if (pixbuf == nullptr) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  auto icon = std::make_unique<Icon>();
  // The Icon takes over the reference from Decode and drops it in its destructor.
  icon->pixbuf = pixbuf;
  return static_cast<HICON>(AddGdiObject(std::move(icon)));
}

BOOL WINAPI DestroyIcon(HICON hIcon) {
  // The type check comes first so that the handle of another kind of object, such as a bitmap, is
  // not released here.
  if (GdiObjectAs<Icon>(hIcon) == nullptr) return FALSE;
  return RemoveGdiObject(hIcon) ? TRUE : FALSE;
}

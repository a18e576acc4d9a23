// Decoding through the Windows Imaging Component: WIC's decoder for the format, its first
// frame converted to straight BGRA, then premultiplied as on Linux.
#include <windows.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <limits>
#include <memory>

#include "com_on_this_thread.h"
#include "decoded_pixels.h"
#include "image_decoding.h"

namespace toolkit {
namespace {

// Lets unique_ptr give back a COM reference on each return path; unique_ptr does not call it for
// null.
struct ComRelease {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename Interface>
using ComRef = std::unique_ptr<Interface, ComRelease>;

// Goes from factory to stream to decoder to frame and returns null as soon as a step fails. The
// local references are released on return, while the caller owns the one to the frame.
ComRef<IWICBitmapFrameDecode> FirstFrame(std::string_view bytes, ImageFormat format) {
  // The stream takes its length as a UINT, so a longer input would be cut by the cast below.
  if (bytes.size() > std::numeric_limits<UINT>::max()) return nullptr;
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&factory)))) {
    return nullptr;
  }
  ComRef<IWICImagingFactory> factoryRef(factory);
  ComRef<IStream> stream(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                           static_cast<UINT>(bytes.size())));
  if (!stream) return nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  const GUID& container = format == ImageFormat::kPng ? GUID_ContainerFormatPng : GUID_ContainerFormatJpeg;
  if (FAILED(factory->CreateDecoder(container, nullptr, &decoder))) return nullptr;
  ComRef<IWICBitmapDecoder> decoderRef(decoder);
  if (FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand))) return nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  if (FAILED(decoder->GetFrame(0, &frame))) return nullptr;
  return ComRef<IWICBitmapFrameDecode>(frame);
}

// The frame's pixels as straight (not premultiplied) BGRA, read into `image`.
bool CopyStraightBgra(IWICBitmapFrameDecode* frame, DecodedImage& image) {
  IWICBitmapSource* converted = nullptr;
  if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &converted))) return false;
  ComRef<IWICBitmapSource> convertedRef(converted);
  // Fits a UINT because AllocateImage allows at most 2^24 pixels, which is 64 MiB.
  UINT size = static_cast<UINT>(image.pixels.size() * sizeof(std::uint32_t));
  return SUCCEEDED(converted->CopyPixels(nullptr, static_cast<UINT>(image.stride), size,
                                         reinterpret_cast<BYTE*>(image.pixels.data())));
}

// Works in place on 0xAARRGGBB words. 0x80FF4000 has alpha 128: red 255 becomes 128, green 64
// becomes 8192 / 255 = 32 and blue stays 0, giving 0x80802000.
void Premultiply(DecodedImage& image) {
  for (std::uint32_t& pixel : image.pixels) {
    pixel = PremultipliedPixel((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF, pixel >> 24);
  }
}

std::optional<DecodedImage> DecodeWithWic(std::string_view bytes, ImageFormat format) {
  ComRef<IWICBitmapFrameDecode> frame = FirstFrame(bytes, format);
  if (!frame) return std::nullopt;
  UINT width = 0;
  UINT height = 0;
  if (FAILED(frame->GetSize(&width, &height))) return std::nullopt;
  // Sized from the frame before any pixel is copied, so an image beyond the bound is refused
  // without a buffer for it.
  std::optional<DecodedImage> image = AllocateImage(width, height);
  if (!image || !CopyStraightBgra(frame.get(), *image)) return std::nullopt;
  Premultiply(*image);
  return image;
}

}  // namespace

std::optional<DecodedImage> DecodeImage(std::string_view bytes) {
  ImageFormat format = FormatOf(bytes);
  if (format == ImageFormat::kNone) return std::nullopt;
  // Must outlive every COM reference. The work sits in DecodeWithWic so that its references are
  // released when it returns, before this destructor may end COM on the thread.
  ComOnThisThread com;
  if (!com.Ready()) return std::nullopt;
  return DecodeWithWic(bytes, format);
}

}  // namespace toolkit

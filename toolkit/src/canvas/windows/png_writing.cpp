/*
 * Saves a premultiplied pixel buffer as a PNG through WIC. WritePng readies COM and the imaging
 * factory, and Encode sets up stream, encoder and frame before it converts the pixels and writes
 * them in one call. Any failing step makes the result false.
 */
#include <wincodec.h>

#include <algorithm>
#include <vector>

#include "canvas.h"
#include "com_objects.h"
#include "wic/com_on_this_thread.h"
#include "wide_text.h"

namespace toolkit {
namespace {

// PNG holds straight colour: each pixel's colour divided back by its alpha, rows packed.
std::vector<std::uint8_t> Unpremultiplied(const PixelBuffer& pixels) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(pixels.width) * pixels.height * 4);
  for (int y = 0; y < pixels.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(pixels.pixels) +
                                                             y * pixels.stride);
    for (int x = 0; x < pixels.width; ++x) {
      const std::uint32_t pixel = row[x];
      const unsigned alpha = pixel >> 24;
      // Shifts 0, 8 and 16 push blue, green and red; with alpha after them the bytes are in the
      // BGRA order Encode asks for.
      for (int shift = 0; shift < 24; shift += 8) {
        const unsigned channel = (pixel >> shift) & 0xFF;
        // Adding half the alpha rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) /
        // 128 = 128. The cap holds a channel larger than its alpha to 255, and alpha 0 avoids the
        // division.
        bytes.push_back(alpha == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (channel * 255 + alpha / 2) / alpha)));
      }
      bytes.push_back(static_cast<std::uint8_t>(alpha));
    }
  }
  return bytes;
}

bool Encode(IWICImagingFactory* factory, const PixelBuffer& pixels, const std::wstring& path) {
  ComHeld<IWICStream> stream;
  ComHeld<IWICBitmapEncoder> encoder;
  ComHeld<IWICBitmapFrameEncode> frame;
  if (FAILED(factory->CreateStream(stream.Out())) || FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) ||
      FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.Out(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
      FAILED(frame->SetSize(pixels.width, pixels.height)))
    return false;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  // The encoder may put another format in place of the one asked for, and the bytes below fit only
  // this one.
  if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat32bppBGRA) return false;
  std::vector<std::uint8_t> bytes = Unpremultiplied(pixels);
  // The frame has to be committed before the encoder that holds it.
  return SUCCEEDED(frame->WritePixels(pixels.height, pixels.width * 4, static_cast<UINT>(bytes.size()), bytes.data())) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

bool WritePng(const PixelBuffer& pixels, const std::string& path) {
  // Declared before the factory, so it is destroyed after the factory is released.
  ComOnThisThread com;
  ComHeld<IWICImagingFactory> factory;
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Out()))) &&
         Encode(factory.Get(), pixels, WideFromUtf8(path));
}

}  // namespace toolkit

#include <algorithm>
#include <cmath>

#include "canvas_state.h"

namespace toolkit {
namespace {

int ChannelOf(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Rounded x * y / 255 for bytes.
int Scaled(int x, int y) {
  const int product = x * y + 128;
  return (product + (product >> 8)) >> 8;
}

// The pixel at (x, y) of the image part, its edge pixels repeated outward.
std::uint32_t PaddedPixel(const DecodedImage& image, const Rect& source, int x, int y) {
  x = std::clamp(x, source.left, source.right - 1);
  y = std::clamp(y, source.top, source.bottom - 1);
  return image.pixels[static_cast<std::size_t>(y) * (image.stride / 4) + x];
}

// Bilinear sample at the image point (x, y), pixel centres at half units.
std::uint32_t Bilinear(const DecodedImage& image, const Rect& source, double x, double y) {
  const double left = std::floor(x - 0.5), top = std::floor(y - 0.5);
  const double across = x - 0.5 - left, down = y - 0.5 - top;
  const int ix = static_cast<int>(left), iy = static_cast<int>(top);
  const std::uint32_t corners[4] = {PaddedPixel(image, source, ix, iy), PaddedPixel(image, source, ix + 1, iy),
                                    PaddedPixel(image, source, ix, iy + 1),
                                    PaddedPixel(image, source, ix + 1, iy + 1)};
  const double weights[4] = {(1 - across) * (1 - down), across * (1 - down), (1 - across) * down, across * down};
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    double channel = 0;
    for (int i = 0; i < 4; ++i) channel += weights[i] * ChannelOf(corners[i], shift);
    result |= static_cast<std::uint32_t>(std::lround(channel)) << shift;
  }
  return result;
}

}  // namespace

Rect Intersection(const Rect& a, const Rect& b) {
  Rect result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  if (result.IsEmpty()) return {result.left, result.top, result.left, result.top};
  return result;
}

std::uint32_t Over(std::uint32_t source, std::uint32_t target) {
  const int keep = 255 - ChannelOf(source, 24);
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int channel = std::min(255, ChannelOf(source, shift) + Scaled(ChannelOf(target, shift), keep));
    result |= static_cast<std::uint32_t>(channel) << shift;
  }
  return result;
}

std::uint32_t Premultiplied(std::uint32_t argb, int alpha) {
  std::uint32_t result = static_cast<std::uint32_t>(alpha) << 24;
  for (int shift = 0; shift < 24; shift += 8)
    result |= static_cast<std::uint32_t>(Scaled(ChannelOf(argb, shift), alpha)) << shift;
  return result;
}

Canvas::Canvas(const PixelBuffer& pixels) : state_(std::make_unique<State>()) {
  state_->pixels = pixels;
  state_->scale = std::max(1.0, pixels.scale);
  state_->clips.push_back({0, 0, pixels.width, pixels.height});
}

Canvas::~Canvas() = default;

double Canvas::DeviceScale() const { return state_->scale; }

void Canvas::PushClip(const Rect& rect) {
  state_->clips.push_back(Intersection(state_->Clip(), state_->ToDevice(rect)));
}

// The whole buffer stays as the bottom clip, so a stray pop cannot leave the canvas unclipped.
void Canvas::PopClip() {
  if (state_->clips.size() > 1) state_->clips.pop_back();
}

void Canvas::FillRect(const Rect& rect, std::uint32_t argb) {
  const int alpha = ChannelOf(argb, 24);
  if (alpha == 0 || rect.IsEmpty()) return;
  const std::uint32_t source = Premultiplied(argb, alpha);
  const Rect area = Intersection(state_->Clip(), state_->ToDevice(rect));
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) state_->At(x, y) = Over(source, state_->At(x, y));
}

// An own bilinear filter, as cairo's default is at these scales, sampling straight from the
// decoded pixels with the part's edge pixels stretched; WIC's scaler would need a bitmap made
// of each part first.
void Canvas::DrawImagePart(const DecodedImage& image, const Rect& source, const Rect& target) {
  if (source.IsEmpty() || target.IsEmpty()) return;
  const Rect device = state_->ToDevice(target);
  const Rect area = Intersection(state_->Clip(), device);
  const double across = static_cast<double>(source.Width()) / device.Width();
  const double down = static_cast<double>(source.Height()) / device.Height();
  for (int y = area.top; y < area.bottom; ++y) {
    const double sourceY = source.top + (y - device.top + 0.5) * down;
    for (int x = area.left; x < area.right; ++x) {
      const double sourceX = source.left + (x - device.left + 0.5) * across;
      state_->At(x, y) = Over(Bilinear(image, source, sourceX, sourceY), state_->At(x, y));
    }
  }
}

}  // namespace toolkit

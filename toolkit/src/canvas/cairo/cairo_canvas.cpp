/*
 * Draws fills, image parts and clips with cairo straight into the caller's pixel buffer, which
 * must therefore outlive the canvas. Coordinates arrive in layout units, and the surface's device
 * scale turns them into pixels. Rectangles pass through OnPixels first, so clips, fills and images
 * share the same edges.
 */
#include <algorithm>
#include <cmath>

#include "canvas_state.h"

namespace toolkit {
namespace {

// The colour parts are given without premultiplying; cairo applies the alpha itself. 0x80FF0000
// becomes red 1.0 at alpha 128/255.
void SetColour(cairo_t* cr, std::uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0);
}

// The decoded pixels as a surface, without copying them: cairo only reads them.
cairo_surface_t* SurfaceOf(const DecodedImage& image) {
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data()));
  return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.width, image.height, image.stride);
}

}  // namespace

Canvas::State::Box Canvas::State::OnPixels(const Rect& rect) const {
  // At scale 1.5, edge 3 lies at 4.5 pixels and moves to 5, and edge 5 lies at 7.5 and moves to 8.
  // Width comes from the moved edges, so a neighbour that starts at 5 begins exactly where this
  // one ends.
  auto snapped = [this](int edge) { return std::floor(edge * scale + 0.5) / scale; };
  const double left = snapped(rect.left), top = snapped(rect.top);
  return {left, top, std::max(0.0, snapped(rect.right) - left), std::max(0.0, snapped(rect.bottom) - top)};
}

cairo_surface_t* SurfaceOver(const PixelBuffer& pixels) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.pixels), CAIRO_FORMAT_ARGB32,
                                             pixels.width, pixels.height, pixels.stride);
}

Canvas::Canvas(const PixelBuffer& pixels) : state_(std::make_unique<State>()) {
  LoadFontAliases();
  // A scale of at least 1 also means that a rectangle one unit wide never snaps to zero pixels.
  state_->scale = std::max(1.0, pixels.scale);
  state_->surface = SurfaceOver(pixels);
  cairo_surface_set_device_scale(state_->surface, state_->scale, state_->scale);
  state_->cr = cairo_create(state_->surface);
}

Canvas::~Canvas() {
  // The context goes before the surface it draws on, and the flush completes pending drawing in
  // the caller's pixels.
  cairo_destroy(state_->cr);
  cairo_surface_flush(state_->surface);
  cairo_surface_destroy(state_->surface);
}

double Canvas::DeviceScale() const { return state_->scale; }

void Canvas::PushClip(const Rect& rect) {
  const State::Box box = state_->OnPixels(rect);
  // Saving first lets clips nest: each narrows the one before, and PopClip brings back the earlier
  // clip along with the rest of the drawing state. Every push needs its pop.
  cairo_save(state_->cr);
  cairo_rectangle(state_->cr, box.left, box.top, box.width, box.height);
  cairo_clip(state_->cr);
}

void Canvas::PopClip() { cairo_restore(state_->cr); }

void Canvas::FillRect(const Rect& rect, std::uint32_t argb) {
  if ((argb >> 24) == 0 || rect.IsEmpty()) return;
  const State::Box box = state_->OnPixels(rect);
  SetColour(state_->cr, argb);
  cairo_rectangle(state_->cr, box.left, box.top, box.width, box.height);
  cairo_fill(state_->cr);
}

void Canvas::DrawImagePart(const DecodedImage& image, const Rect& source, const Rect& target) {
  if (source.IsEmpty() || target.IsEmpty()) return;
  cairo_t* cr = state_->cr;
  cairo_surface_t* whole = SurfaceOf(image);
  // Limits reading to the source part, so scaling cannot blend in neighbouring pixels of the same
  // image.
  cairo_surface_t* part =
      cairo_surface_create_for_rectangle(whole, source.left, source.top, source.Width(), source.Height());
  const State::Box box = state_->OnPixels(target);
  cairo_save(cr);
  cairo_rectangle(cr, box.left, box.top, box.width, box.height);
  cairo_clip(cr);
  cairo_translate(cr, box.left, box.top);
  // The part is stretched to the snapped box: 20 source pixels over 30 units give a factor of 1.5.
  cairo_scale(cr, box.width / source.Width(), box.height / source.Height());
  cairo_set_source_surface(cr, part, 0, 0);
  // Beyond its edge the part repeats its last pixels. Otherwise a stretched image would fade into
  // transparency at its borders.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(part);
  cairo_surface_destroy(whole);
}

}  // namespace toolkit

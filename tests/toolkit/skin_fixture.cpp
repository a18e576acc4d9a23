/*
 * Puts a skin package in place for the toolkit tests and turns painted windows into pixels they
 * can compare. Fixture files go through a temporary directory and the `zip` command into a byte
 * string, which is then handed to the toolkit; PNG entries for them are drawn with cairo in
 * memory. Going the other way, `Picture` has a window rendered to a temporary PNG and keeps the
 * decoded surface for pixel lookups. Setup failures are thrown as exceptions, while a layout that
 * does not build comes back as an assertion result.
 */
#include "skin_fixture.h"

#include <cairo.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/temp_prefix.h"
#include "toolkit/layout_builder.h"
#include "toolkit/render.h"
#include "toolkit/skin_package.h"

namespace toolkit_testing {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + path);
}

void UseBytes(const std::string& bytes) {
  if (!toolkit::UseSkinPackage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) {
    throw std::runtime_error("not a skin package");
  }
}

// Cairo hands over the PNG in pieces, so each call appends to the string behind `closure`.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void UseRealSkin() {
  if (!toolkit::UseSkinPackageFile(OVELSTRA_SKIN_ZIP)) throw std::runtime_error("not a skin package");
}

::testing::AssertionResult BuildSized(const char* layout, toolkit::WindowContent& content, int height) {
  const toolkit::BuildResult built = toolkit::BuildLayout(layout, content);
  if (!built.ok) return ::testing::AssertionFailure() << built.error;
  toolkit::Size size = content.Attributes().size;
  if (height > 0) size.cy = height;
  content.SetSize(size);
  return ::testing::AssertionSuccess();
}

std::string PackFixture(const std::vector<std::pair<std::string, std::string>>& files) {
  testing_support::TempDirectory directory;
  // `-j` stores bare names without directories and `-X` leaves out extra file attributes. Names
  // are wrapped in single quotes for the shell, so they must not contain one themselves.
  std::string command = "cd '" + directory.path() + "' && zip -q -X -j package.zip";
  for (const auto& [name, contents] : files) {
    WriteFile(directory.path() + "/" + name, contents);
    command += " '" + name + "'";
  }
  if (std::system(command.c_str()) != 0) throw std::runtime_error("zip failed");
  return ReadFile(directory.path() + "/package.zip");
}

void UseFixturePackage(const std::vector<std::pair<std::string, std::string>>& files) { UseBytes(PackFixture(files)); }

std::string SolidPng(int width, int height, std::uint32_t rgb) { return HalvesPng(width, height, rgb, rgb); }

std::string HalvesPng(int width, int height, std::uint32_t left, std::uint32_t right) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // Both rectangles have the rounded-up half width, so an odd width leaves no gap: at width 5 the
  // left covers columns 0 to 2, then the right paints 2 to 4 over it.
  for (auto [x, rgb] : {std::pair{0, left}, std::pair{width / 2, right}}) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_rectangle(cr, x, 0, width - width / 2, height);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(surface, AppendToString, &png);
  cairo_surface_destroy(surface);
  return png;
}

Picture::Picture(toolkit::WindowContent& content, int scale) {
  testing_support::TempDirectory directory;
  std::string path = directory.path() + "/window.png";
  if (!toolkit::RenderWindowToPng(content, path, scale)) throw std::runtime_error("not rendered");
  // The whole image is decoded into memory here, so the surface does not need the file once
  // `directory` goes out of scope.
  surface_ = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("not a PNG");
}

Picture::~Picture() { cairo_surface_destroy(surface_); }

int Picture::Width() const { return cairo_image_surface_get_width(surface_); }
int Picture::Height() const { return cairo_image_surface_get_height(surface_); }

std::uint32_t Picture::Rgb(int x, int y) const {
  // The stride counts bytes, so the row is found before the cast to 32-bit pixels. The mask drops
  // the alpha byte. Coordinates are not checked and must lie inside the picture.
  const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

int Picture::RightmostInk(int left, int top, int right, int bottom, std::uint32_t background) const {
  for (int x = right - 1; x >= left; --x) {
    for (int y = top; y < bottom; ++y) {
      if (Rgb(x, y) != background) return x;
    }
  }
  return left - 1;
}

}  // namespace toolkit_testing

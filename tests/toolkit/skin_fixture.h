// Skin packages for the toolkit tests: the real one the build packs, or small
// ones packed on the spot by Info-ZIP from files given in the test.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/window_content.h"

namespace toolkit_testing {

// Makes the build's skin.zip the skin package.
void UseRealSkin();

// Builds `layout` from the skin package into `content` and gives it the layout's size, or
// that size `height` high when a height is given; the build's error when it fails.
::testing::AssertionResult BuildSized(const char* layout, toolkit::WindowContent& content, int height = 0);

// The ZIP archive that `zip` packs from `files` (name, contents).
std::string PackFixture(const std::vector<std::pair<std::string, std::string>>& files);
// Packs `files` as PackFixture does and makes the archive the skin package.
void UseFixturePackage(const std::vector<std::pair<std::string, std::string>>& files);

// A PNG image of `width` x `height` filled with one opaque colour (0xRRGGBB).
std::string SolidPng(int width, int height, std::uint32_t rgb);
// A PNG image of `width` x `height` whose left half is `left` and right half `right`.
std::string HalvesPng(int width, int height, std::uint32_t left, std::uint32_t right);

// A window's content painted into a PNG file (`scale` device pixels per layout
// unit) and read back.
class Picture {
 public:
  explicit Picture(toolkit::WindowContent& content, int scale = 1);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int Width() const;
  int Height() const;
  // The colour at (x, y) as 0xRRGGBB.
  std::uint32_t Rgb(int x, int y) const;
  // Rightmost column in `rect`-rows [top, bottom) and columns [left, right) whose
  // pixel differs from `background`; left - 1 when there is none.
  int RightmostInk(int left, int top, int right, int bottom, std::uint32_t background) const;

 private:
  cairo_surface_t* surface_;
};

}  // namespace toolkit_testing

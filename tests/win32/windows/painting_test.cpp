/*
 * Bitmaps are painted through the different GDI calls and read back from the screen, and the rules
 * for update regions and bitmap handles are checked. Each painting test installs a hook that
 * answers WM_PAINT, marks the window invalid and pumps until the paint is logged. The test image
 * has a different colour in each quadrant, so a picture that is flipped, mirrored or badly scaled
 * shows a wrong colour at a probed point.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "desktop.h"

namespace {

using namespace windows_testing;

constexpr int kWidth = 200;
constexpr int kHeight = 100;

// Quadrants: red, green / blue, white (as they appear on screen).
std::uint32_t QuadrantColour(int x, int y, int width, int height) {
  // Coordinates count from the top left as seen, whatever the storage order. For a width of 200, x
  // = 99 is still left and x = 100 is right.
  bool right = x >= width / 2;
  bool bottom = y >= height / 2;
  if (!bottom) return right ? 0xFF00FF00u : 0xFFFF0000u;
  return right ? 0xFFFFFFFFu : 0xFF0000FFu;
}

// Pixels of a width x height image, stored top-down or bottom-up.
std::vector<std::uint32_t> Quadrants(int width, int height, bool bottomUp) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Bottom-up storage puts the lowest row first: with a height of 100, the top row y = 0 goes to
    // row 99.
    int row = bottomUp ? height - 1 - y : y;
    for (int x = 0; x < width; ++x) pixels[row * width + x] = QuadrantColour(x, y, width, height);
  }
  return pixels;
}

BITMAPINFO InfoFor(int width, int height, bool bottomUp) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The sign carries the row order: a negative height means top-down, a positive one bottom-up. It
  // has to agree with the flag given to Quadrants, or the image appears upside down.
  info.bmiHeader.biHeight = bottomUp ? height : -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void PresentWithBitBlt(HDC window) {
  BITMAPINFO info = InfoFor(kWidth, kHeight, false);
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(window);
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<std::uint32_t> pixels = Quadrants(kWidth, kHeight, false);
  // Rows of 32-bit pixels need no padding, so the image is one block of 200 * 100 * 4 = 80000
  // bytes.
  std::memcpy(bits, pixels.data(), pixels.size() * 4);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(window, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
  // The bitmap has to leave the DC first, because DeleteObject refuses one that is still selected.
  SelectObject(memory, previous);
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(memory);
}

void PresentWithStretchDIBits(HDC window) {
  // A bottom-up image at half size, stretched to the window.
  BITMAPINFO info = InfoFor(kWidth / 2, kHeight / 2, true);
  std::vector<std::uint32_t> pixels = Quadrants(kWidth / 2, kHeight / 2, true);
  StretchDIBits(window, 0, 0, kWidth, kHeight, 0, 0, kWidth / 2, kHeight / 2, pixels.data(), &info, DIB_RGB_COLORS,
                SRCCOPY);
}

void PresentWithSetDIBitsToDevice(HDC window) {
  BITMAPINFO info = InfoFor(kWidth, kHeight, true);
  std::vector<std::uint32_t> pixels = Quadrants(kWidth, kHeight, true);
  // Start scan 0 and kHeight lines hand over the whole image in one band.
  SetDIBitsToDevice(window, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, pixels.data(), &info, DIB_RGB_COLORS);
}

TEST(Painting, PresentedBitmapsAppearOnScreenTheRightWayUp) {
  struct Case {
    const char* name;
    void (*present)(HDC);
  } cases[] = {{"BitBlt", PresentWithBitBlt},
               {"StretchDIBits", PresentWithStretchDIBits},
               {"SetDIBitsToDevice", PresentWithSetDIBitsToDevice}};
  for (const Case& c : cases) {
    HWND hwnd = ShowTestWindow(300, 200, kWidth, kHeight);
    ASSERT_NE(hwnd, nullptr);
    hook = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
      if (message != WM_PAINT) return false;
      PAINTSTRUCT paint;
      // BeginPaint also clears the update region; without it the window would stay invalid and be
      // asked to paint again.
      c.present(BeginPaint(window, &paint));
      EndPaint(window, &paint);
      *result = 0;
      return true;
    };
    InvalidateRect(hwnd, nullptr, FALSE);
    ASSERT_TRUE(PumpUntil([] { return !LogOf(WM_PAINT).empty(); }));
    // The window starts at 300,200, so each probe lies ten pixels or so inside a corner, well away
    // from the borders between quadrants at 100 and 50. Upside down, red and blue would change
    // places.
    struct Probe {
      int x, y;
      Rgb colour;
    } probes[] = {{310, 210, {255, 0, 0}}, {490, 210, {0, 255, 0}}, {310, 290, {0, 0, 255}},
                  {490, 290, {255, 255, 255}}};
    for (const Probe& probe : probes) {
      Rgb seen{};
      // The paint may reach the screen a little after it is logged, so the pixel is read
      // repeatedly; the last colour seen is kept for the failure text.
      EXPECT_TRUE(PumpUntil([&] { return (seen = ScreenPixel(probe.x, probe.y)) == probe.colour; }))
          << c.name << " at " << probe.x << "," << probe.y << ": " << seen.red << "," << seen.green << ","
          << seen.blue;
    }
    DestroyWindow(hwnd);
  }
}

TEST(Painting, InvalidationsGatherIntoOnePaintOfTheirUnion) {
  HWND hwnd = ShowTestWindow(300, 200, kWidth, kHeight);
  ASSERT_NE(hwnd, nullptr);
  RECT painted{};
  hook = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_PAINT) return false;
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    painted = paint.rcPaint;
    EndPaint(window, &paint);
    *result = 0;
    return true;
  };
  // Drops the paints that came with showing the window, so that the count below starts at zero.
  Log().clear();
  RECT first{10, 10, 20, 20};
  RECT second{50, 5, 60, 30};
  InvalidateRect(hwnd, &first, FALSE);
  InvalidateRect(hwnd, &second, FALSE);
  // Painted, and nothing marked is left for a second paint.
  EXPECT_TRUE(PumpUntil([&] { return !LogOf(WM_PAINT).empty() && !GetUpdateRect(hwnd, nullptr, FALSE); }));
  EXPECT_EQ(LogOf(WM_PAINT).size(), 1u);
  // The smallest left and top and the largest right and bottom of the two rectangles: 10 and 5, 60
  // and 30.
  RECT expected{10, 5, 60, 30};
  EXPECT_TRUE(EqualRect(&painted, &expected));
  RECT outside{500, 500, 600, 600};
  InvalidateRect(hwnd, &outside, FALSE);  // nothing of the window: nothing to paint
  PumpFor(std::chrono::milliseconds(50));  // room for a paint that must not come
  EXPECT_EQ(LogOf(WM_PAINT).size(), 1u);
  DestroyWindow(hwnd);
}

TEST(Painting, ABitmapSelectedIntoADcIsNotDeleted) {
  BITMAPINFO info = InfoFor(4, 4, false);
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bits, nullptr);
  HGDIOBJ stock = SelectObject(memory, bitmap);
  ASSERT_NE(stock, nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  // Selecting the former bitmap back returns the one it displaces, which frees it for deletion.
  EXPECT_EQ(SelectObject(memory, stock), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(bitmap));  // a stale handle is refused
  BITMAPINFO paletted = InfoFor(4, 4, false);
  paletted.bmiHeader.biBitCount = 8;
  // A depth of 8 bits is refused with a null handle.
  EXPECT_EQ(CreateDIBSection(memory, &paletted, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  DeleteDC(memory);
}

}  // namespace

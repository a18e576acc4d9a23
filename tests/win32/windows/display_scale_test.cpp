// The display scale: this program runs once at scale 1 and, as CTest
// win32_windows_scale2_tests, again with GDK_SCALE=2. Either way a window keeps
// the size and place it was given in window units, reports the scale as its dpi,
// and shows every device pixel of a bitmap painted that fine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "desktop.h"

namespace {

using namespace windows_testing;

int ScaleOfThisRun() {
  const char* scale = std::getenv("GDK_SCALE");
  return scale != nullptr ? std::atoi(scale) : 1;
}

TEST(DisplayScale, WindowsKeepTheirUnitsAndShowEveryDevicePixelOfAFinerBitmap) {
  const int scale = ScaleOfThisRun();
  constexpr int kLeft = 300, kTop = 200, kWidth = 120, kHeight = 60;
  HWND hwnd = ShowTestWindow(kLeft, kTop, kWidth, kHeight);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(GetDpiForWindow(hwnd), static_cast<UINT>(USER_DEFAULT_SCREEN_DPI * scale));
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  EXPECT_EQ(window.left, kLeft);
  EXPECT_EQ(window.top, kTop);
  EXPECT_EQ(client.right, kWidth);
  EXPECT_EQ(client.bottom, kHeight);

  // Columns of device pixels alternate red and blue: only a 1:1 copy keeps them apart.
  const int wide = kWidth * scale, high = kHeight * scale;
  std::vector<std::uint32_t> stripes(static_cast<std::size_t>(wide) * high);
  for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = i % 2 == 0 ? 0xFFFF0000u : 0xFF0000FFu;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = wide;
  info.bmiHeader.biHeight = -high;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  hook = [&](HWND target, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_PAINT) return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(target, &paint);
    StretchDIBits(dc, 0, 0, kWidth, kHeight, 0, 0, wide, high, stripes.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    EndPaint(target, &paint);
    *result = 0;
    return true;
  };
  InvalidateRect(hwnd, nullptr, FALSE);
  ASSERT_TRUE(PumpUntil([] { return !LogOf(WM_PAINT).empty(); }));
  // The screen counts device pixels: the window starts at its units times the scale.
  const int x = kLeft * scale + 20, y = kTop * scale + 20;
  Rgb even{}, odd{};
  EXPECT_TRUE(PumpUntil([&] {
    even = ScreenPixel(x, y);
    odd = ScreenPixel(x + 1, y);
    return even == Rgb{255, 0, 0} && odd == Rgb{0, 0, 255};
  })) << even.red << "," << even.green << "," << even.blue << " then " << odd.red << "," << odd.green << ","
      << odd.blue;
  DestroyWindow(hwnd);
}

}  // namespace

#include <gtest/gtest.h>

#include <sstream>

#include "desktop.h"

namespace {

using namespace windows_testing;

// _NET_WM_ICON as numbers: width, height, then ARGB pixels row by row.
std::vector<unsigned long> WindowIcon(const std::string& xId) {
  std::string printed = RunCommand("xprop -id " + xId + " -f _NET_WM_ICON 32c _NET_WM_ICON");
  std::vector<unsigned long> numbers;
  std::size_t equals = printed.find('=');
  if (equals == std::string::npos) return numbers;
  std::istringstream list(printed.substr(equals + 1));
  std::string item;
  while (std::getline(list, item, ',')) numbers.push_back(std::stoul(item));
  return numbers;
}

TEST(Icons, AnIconGroupBecomesTheWindowsIcon) {
  // The colours tell which image the icon came from.
  struct Case {
    WORD group;
    unsigned long size;
    unsigned long firstPixel;
    unsigned long lastPixel;
  } cases[] = {
      {140, 128, 0xFF2080C0, 0xFF2080C0},  // the PNG image of 128 x 128, not the red 16 x 16 one
      {141, 48, 0xFF00FF00, 0xFF0000FF},    // a DIB: green top, blue bottom
  };
  for (const Case& c : cases) {
    HWND hwnd = ShowTestWindow(100, 100, 200, 100);
    ASSERT_NE(hwnd, nullptr);
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.group));
    ASSERT_NE(icon, nullptr) << c.group;
    EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(icon));
    char title[64];
    GetWindowTextA(hwnd, title, sizeof title);
    std::vector<unsigned long> seen;
    // The window manager shows an icon of its own until the window's arrives.
    EXPECT_TRUE(PumpUntil([&] {
      seen = WindowIcon(XWindowId(title));
      return seen.size() > 2 && seen[2] == c.firstPixel;
    })) << c.group;
    ASSERT_EQ(seen.size(), 2 + c.size * c.size) << c.group;
    EXPECT_EQ(seen[2], c.firstPixel);
    EXPECT_EQ(seen.back(), c.lastPixel);
    DestroyWindow(hwnd);
    EXPECT_TRUE(DestroyIcon(icon));
  }
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(999)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

}  // namespace

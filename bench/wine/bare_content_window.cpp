// The floor for the Windows wizard's first frame with its content: a plain Win32 window of
// the wizard's size that draws what the wizard's first page shows, the same PNG files from
// the skin's folder at the same places and the same texts in the same face and size, with
// the backends the wizard draws with (WIC, DirectWrite, the software canvas) and none of
// the toolkit's layouts or controls. Runs until the window is closed.
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "image_decoding.h"

namespace {

constexpr int kWidth = 656;
constexpr int kHeight = 415;

struct Picture {
  const char* file;
  toolkit::Rect place;
};

const Picture kPictures[] = {
    {"install_bk", {0, 0, 656, 269}},    {"logo_84_84", {285, 79, 369, 163}}, {"logo_zi", {275, 181, 378, 207}},
    {"b_260_42", {198, 308, 458, 350}},  {"arrow_down", {600, 394, 607, 400}}, {"min", {580, 12, 605, 37}},
    {"close_n", {615, 12, 640, 37}},
};

struct Text {
  const char* text;
  int size;
  bool bold;
  toolkit::HAlign align;
  std::uint32_t rgb;
  toolkit::Rect place;
};

const Text kTexts[] = {
    {"INSTALL", 22, true, toolkit::HAlign::kCenter, 0xFFFFFF, {198, 308, 458, 350}},
    {"By clicking 'Install', You agree to the ", 12, false, toolkit::HAlign::kLeft, 0x666666, {20, 385, 235, 405}},
    {"License Agreement", 12, false, toolkit::HAlign::kCenter, 0x8BDE7D, {235, 385, 355, 405}},
    {"Customize Installation", 12, false, toolkit::HAlign::kLeft, 0x666666, {461, 386, 656, 405}},
};

std::optional<toolkit::DecodedImage> DecodeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return toolkit::DecodeImage(bytes);
}

// Decoded on the first paint, as the wizard decodes its images on its first paint.
std::vector<toolkit::DecodedImage>& Decoded() {
  static std::vector<toolkit::DecodedImage> images = [] {
    std::vector<toolkit::DecodedImage> decoded;
    for (const Picture& picture : kPictures) {
      std::optional<toolkit::DecodedImage> image = DecodeFile(std::string(SKIN_IMAGES) + "/" + picture.file + ".png");
      if (!image) ExitProcess(1);
      decoded.push_back(std::move(*image));
    }
    return decoded;
  }();
  return images;
}

void Draw(const toolkit::PixelBuffer& pixels) {
  toolkit::Canvas canvas(pixels);
  canvas.FillRect({0, 0, kWidth, kHeight}, 0xFFFFFFFF);
  for (std::size_t i = 0; i < std::size(kPictures); ++i) {
    const toolkit::DecodedImage& image = Decoded()[i];
    canvas.DrawImagePart(image, {0, 0, image.width, image.height}, kPictures[i].place);
  }
  for (const Text& text : kTexts) {
    toolkit::TextStyle style;
    style.font = {"Microsoft YaHei", text.size, text.bold};
    style.colour = text.rgb;
    style.align = text.align;
    toolkit::TextRun run;
    run.text = text.text;
    canvas.ShowText(text.place, {run}, style);
  }
}

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(kWidth) * kHeight);
  Draw(toolkit::PixelBuffer{bits.data(), kWidth, kHeight, kWidth * 4, 1});
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, bits.data(), &info, DIB_RGB_COLORS);
  EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = L"BareContentWindow";
  RegisterClassW(&windowClass);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"BareContentWindow", WS_POPUP, left, top, kWidth,
                                kHeight, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, show);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

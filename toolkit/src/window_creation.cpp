#include "key_windows.h"
#include "toolkit/application.h"
#include "toolkit/layout_builder.h"
#include "toolkit/skin_package.h"
#include "toolkit/window_impl_base.h"
#include "window_host.h"
#include "window_units.h"

namespace toolkit {

std::optional<LRESULT> WindowImplBase::OnCreate() {
  HWND hwnd = GetHWND();
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  SetWindowLongA(hwnd, GWL_STYLE, (style & ~static_cast<LONG>(WS_CAPTION)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  // Without the resource there is nothing to build from: the window stays empty.
  if (GetResourceKind() == ResourceKind::kExecutableResource && !LoadPackageFromResource()) return 0;
  content_.Reset();
  painted_ = false;
  if (!BuildLayout(GetSkinFolder() + GetLayoutFile(), content_, this).ok) FailLayoutLoad();
  content_.SetHost(host_.get());
  Size size = content_.Attributes().size;
  if (size.cx > 0 && size.cy > 0) {
    SetWindowPos(hwnd, nullptr, 0, 0, WindowLength(hwnd, size.cx), WindowLength(hwnd, size.cy),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT client{};
  GetClientRect(hwnd, &client);
  content_.SetSize(Size{LayoutLength(hwnd, client.right - client.left), LayoutLength(hwnd, client.bottom - client.top)});
  content_.AddNotifier(this);
  content_.AddMessageFilter(this);
  KeyWindows().Add(hwnd, &content_);
  InitWindow();
  return 0;
}

bool WindowImplBase::LoadPackageFromResource() {
  HINSTANCE module = GetInstanceHandle();
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(GetResourceId()), "ZIPRES");
  if (!resource) return false;
  const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, resource)));
  DWORD size = SizeofResource(module, resource);
  // The resource stays mapped for the life of the process, so it is read where it lies.
  // A package that is not a ZIP archive fails the layout build that follows.
  UseSkinPackageInPlace(data, size);
  return true;
}

}  // namespace toolkit

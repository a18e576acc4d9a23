// What a window shows: its layout attributes, fonts, defaults and controls, and
// the routing of mouse and key input to them. Knows no native window, so it can
// be built, laid out, clicked and painted off-screen as well.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/fonts.h"
#include "toolkit/notify.h"
#include "toolkit/pixel_buffer.h"

namespace toolkit {

// The "Window" element's attributes.
struct WindowAttributes {
  Size size;        // 0 x 0: none given
  Rect caption;     // drag area: l, t inside the left/top edge; r inside the right edge; down to y = b
  Rect sizeBox;
  Size minInfo;
  Size maxInfo;
  std::uint32_t focusBorderColour = 0xFF000000;  // "focusbordercolor": the ring the keyboard's focus shows
};

// What the content tells the native window it is shown in.
class ContentHost {
 public:
  virtual ~ContentHost() = default;
  virtual void InvalidateContent() = 0;
  virtual void InvalidateContentPart(const Rect& part) = 0;
  // The controls have new places: native child windows follow them.
  virtual void ContentLaidOut() = 0;
  // The keyboard focus moved to `control` (null: to no control).
  virtual void FocusMoved(Control* control) = 0;
  // What assistive technology is told changed (EVENT_OBJECT_*, of a control's accessible id).
  virtual void AccessibleChanged(DWORD event, LONG childId) = 0;
};

class WindowContent {
 public:
  WindowContent();
  ~WindowContent();
  WindowContent(const WindowContent&) = delete;
  WindowContent& operator=(const WindowContent&) = delete;

  WindowAttributes& Attributes() { return attributes_; }
  const WindowAttributes& Attributes() const { return attributes_; }
  FontTable& Fonts() { return fonts_; }
  // Attribute lists applied to every control of a class before its own ("Default").
  void SetDefault(std::string_view className, std::string value, bool shared);
  std::string DefaultAttributes(std::string_view className) const;
  // Font `id` (-1: none) looked up in this window's table, then the shared one,
  // else the window's default, else the shared default.
  FontSpec ResolveFont(int id) const;

  void SetRoot(std::unique_ptr<Control> root);
  // Drops the controls, the window attributes and the window's own fonts and defaults.
  void Reset();
  Control* Root() const { return root_.get(); }
  void SetHost(ContentHost* host);

  // Lays the root out over the whole client area of `size`.
  void SetSize(Size size);
  Size GetSize() const { return size_; }
  // Lays everything out again at the present size.
  void Relayout();

  Control* FindControl(std::string_view name) const;
  Control* FindControlAt(int x, int y) const;
  // Whether a press at (x, y) moves the window: inside the caption area and not
  // on a "Button", "Option" or "Text".
  bool IsCaptionAt(int x, int y) const;

  // Paints everything into `pixels`, whose top-left pixel is the window's top-left corner.
  void Paint(const PixelBuffer& pixels);
  // Paints what shows in `part` (window coordinates), drawing every control that reaches into
  // it whole, so that those pixels come out exactly as in a painting of everything.
  void PaintPart(const PixelBuffer& pixels, const Rect& part);

  void AddNotifier(INotifyUI* notifier);
  void RemoveNotifier(INotifyUI* notifier);
  void AddMessageFilter(IMessageFilterUI* filter);
  void RemoveMessageFilter(IMessageFilterUI* filter);
  void SendNotify(Control* sender, const std::string& type, WPARAM wParam = 0, LPARAM lParam = 0);
  // Offers a key message to the filters; the result of the first that handled it.
  std::optional<LRESULT> FilterMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Input in window coordinates.
  void MouseMove(int x, int y);
  void MouseDown(int x, int y);
  void MouseUp(int x, int y);
  void MouseLeave();
  void MouseWheel(int x, int y, int delta);
  // Return or space: the focused control acts; true when it did.
  bool ActivateFocused();
  Control* Focused() const { return focused_; }
  // Tab and Shift+Tab: the focus goes to the next or previous control that acts,
  // in reading order, round the ends, and is drawn from then on; false when no
  // control acts.
  bool MoveFocus(bool forward);
  // A control took the focus another way (the user clicked into a native field).
  void FocusTakenBy(Control* control);
  // Whether the focus ring is drawn: the keyboard moved the focus, and no press since.
  bool ShowsFocusRing() const { return focusRingShown_; }
  // The default action of the control with `accessibleId`; false when it has none
  // or cannot act now.
  bool DoDefaultAction(LONG accessibleId);

  // Called by controls: everything, or one part in window coordinates.
  void Invalidate();
  void InvalidatePart(const Rect& part);
  void NeedLayout();
  void AccessibleChanged(DWORD event, const Control* control);
  // A control is going away: forget every pointer to it.
  void Forget(const Control* control);

 private:
  WindowAttributes attributes_;
  FontTable fonts_;
  std::map<std::string, std::string, std::less<>> defaults_;
  std::unique_ptr<Control> root_;
  ContentHost* host_ = nullptr;
  Size size_;
  std::vector<INotifyUI*> notifiers_;
  std::vector<IMessageFilterUI*> filters_;
  Control* hot_ = nullptr;
  Control* captured_ = nullptr;
  Control* focused_ = nullptr;
  bool layingOut_ = false;
  bool focusRingShown_ = false;

  void SetFocusedControl(Control* control);
  void PaintFocusRing(Painter& painter) const;
};

}  // namespace toolkit

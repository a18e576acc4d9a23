/*
 * Holds the control tree of one window and drives its layout, painting, input, focus and
 * notifications. Whatever needs the real window, such as a repaint or a move of the focus, goes to
 * the ContentHost if one is set. A new root or size leads to Relayout, which places the tree from
 * its root. Mouse input goes to the control under the pointer, or to captured_ while a press
 * lasts. hot_, captured_ and focused_ are plain pointers into the tree, so Forget has to clear
 * them when a control goes away.
 */
#include "toolkit/window_content.h"

#include <algorithm>

#include "painter.h"
#include "toolkit/accessible_tree.h"
#include "toolkit/container.h"
#include "values.h"

namespace toolkit {
namespace {

// "Default" entries marked shared: one table for every window of the process.
std::map<std::string, std::string, std::less<>>& SharedDefaults() {
  static std::map<std::string, std::string, std::less<>> shared;
  return shared;
}

}  // namespace

WindowContent::WindowContent() { StartLoadingFonts(); }

WindowContent::~WindowContent() {
  // Controls going away below must not call back into a half-destroyed window.
  std::unique_ptr<Control> root = std::move(root_);
  // The move has emptied root_, so a call that arrives while the tree is being destroyed finds no
  // root, no tracked control and no host.
  hot_ = captured_ = focused_ = nullptr;
  host_ = nullptr;
  root.reset();
}

void WindowContent::SetDefault(std::string_view className, std::string value, bool shared) {
  // Both tables use lower-case keys, so lookups ignore the case of the class name.
  std::string key = ToLower(className);
  if (shared) {
    SharedDefaults()[key] = std::move(value);
  } else {
    defaults_[key] = std::move(value);
  }
}

// A window's own entry hides the shared one completely; the two are not merged.
std::string WindowContent::DefaultAttributes(std::string_view className) const {
  std::string key = ToLower(className);
  if (auto own = defaults_.find(key); own != defaults_.end()) return own->second;
  if (auto shared = SharedDefaults().find(key); shared != SharedDefaults().end()) return shared->second;
  return "";
}

// Looks for the id among the window's fonts, then the shared ones. An unknown or negative id falls
// to the window's default font, then the shared default, then a plain FontSpec.
FontSpec WindowContent::ResolveFont(int id) const {
  if (id >= 0) {
    if (const FontSpec* own = fonts_.Find(id)) return *own;
    if (const FontSpec* shared = SharedFonts().Find(id)) return *shared;
  }
  if (const FontSpec* own = fonts_.Default()) return *own;
  if (const FontSpec* shared = SharedFonts().Default()) return *shared;
  return FontSpec{};
}

// The assignment destroys the old tree. With a null root the content is empty and Relayout returns
// at once.
void WindowContent::SetRoot(std::unique_ptr<Control> root) {
  root_ = std::move(root);
  if (root_) root_->Attach(this, nullptr);
  Relayout();
}

// Controls go first, while the fonts and attributes of their window still exist. Size, host,
// notifiers, filters and shared defaults stay, so another layout can be loaded into the same
// window.
void WindowContent::Reset() {
  SetRoot(nullptr);
  attributes_ = WindowAttributes{};
  fonts_.Clear();
  defaults_.clear();
}

void WindowContent::SetHost(ContentHost* host) { host_ = host; }

void WindowContent::SetSize(Size size) {
  size_ = size;
  Relayout();
  Invalidate();
}

void WindowContent::Relayout() {
  // layingOut_ stops re-entry: a control that asks for layout while SetPos runs would otherwise
  // start a second pass inside the first.
  if (!root_ || layingOut_) return;
  layingOut_ = true;
  root_->SetPos(Rect{0, 0, size_.cx, size_.cy});
  layingOut_ = false;
  if (host_) host_->ContentLaidOut();
}

Control* WindowContent::FindControl(std::string_view name) const {
  return root_ ? root_->FindControlByName(name) : nullptr;
}

Control* WindowContent::FindControlAt(int x, int y) const {
  return root_ ? root_->FindControlAt(x, y) : nullptr;
}

bool WindowContent::IsCaptionAt(int x, int y) const {
  // left, top and bottom are measured from the window's left and top edges, but right is a
  // distance from its right edge. In a window 400 wide, the caption 10,0,40,30 covers x from 10 to
  // 359 and y from 0 to 29. An all-zero rectangle means no caption.
  const Rect& caption = attributes_.caption;
  if (caption == Rect{}) return false;
  if (x < caption.left || x >= size_.cx - caption.right || y < caption.top || y >= caption.bottom) return false;
  Control* hit = FindControlAt(x, y);
  if (!hit) return true;
  std::string_view kind = hit->ClassName();
  // These kinds keep their clicks inside the caption; over other controls the caption still counts
  // as hit.
  return kind != "Button" && kind != "Option" && kind != "Text";
}

void WindowContent::Paint(const PixelBuffer& pixels) { PaintPart(pixels, Rect{0, 0, size_.cx, size_.cy}); }

void WindowContent::PaintPart(const PixelBuffer& pixels, const Rect& part) {
  if (!root_) return;
  Canvas canvas(pixels);
  Painter painter(canvas, *this, part);
  root_->Paint(painter);
  // Comes last, so that no control paints over the ring.
  PaintFocusRing(painter);
}

// Outside the control, so that the ring hides nothing of a small button.
void WindowContent::PaintFocusRing(Painter& painter) const {
  if (!focusRingShown_ || !focused_ || !focused_->IsShownInWindow()) return;
  constexpr int kWidth = 2;
  const Rect& pos = focused_->GetPos();
  Rect ring{pos.left - kWidth, pos.top - kWidth, pos.right + kWidth, pos.bottom + kWidth};
  painter.DrawBorder(ring, Rect{kWidth, kWidth, kWidth, kWidth}, attributes_.focusBorderColour);
}

void WindowContent::AddNotifier(INotifyUI* notifier) {
  // Adding the same notifier twice has no effect, so it gets each notification once.
  if (std::find(notifiers_.begin(), notifiers_.end(), notifier) == notifiers_.end()) notifiers_.push_back(notifier);
}

void WindowContent::RemoveNotifier(INotifyUI* notifier) { std::erase(notifiers_, notifier); }

void WindowContent::AddMessageFilter(IMessageFilterUI* filter) {
  if (std::find(filters_.begin(), filters_.end(), filter) == filters_.end()) filters_.push_back(filter);
}

void WindowContent::RemoveMessageFilter(IMessageFilterUI* filter) { std::erase(filters_, filter); }

void WindowContent::SendNotify(Control* sender, const std::string& type, WPARAM wParam, LPARAM lParam) {
  Notification notification{type, sender, wParam, lParam};
  // A handler may unregister (or close the window); walk a copy.
  std::vector<INotifyUI*> notifiers = notifiers_;
  for (INotifyUI* notifier : notifiers) notifier->Notify(notification);
}

std::optional<LRESULT> WindowContent::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Walks a copy, as SendNotify does. The first filter with an answer ends the walk, so filters
  // added earlier take precedence.
  std::vector<IMessageFilterUI*> filters = filters_;
  for (IMessageFilterUI* filter : filters) {
    if (std::optional<LRESULT> result = filter->MessageFilter(message, wParam, lParam)) return result;
  }
  return std::nullopt;
}

void WindowContent::MouseMove(int x, int y) {
  // During a press the captured control gets the moves wherever the pointer is, and hot_ stays
  // unchanged.
  if (captured_) {
    captured_->OnMouseMove(x, y);
    return;
  }
  Control* hit = FindControlAt(x, y);
  if (hit != hot_) {
    if (hot_) hot_->OnMouseLeave();
    hot_ = hit;
    // A disabled control still becomes hot_, so that the one left behind is told, but it gets no
    // enter or move itself.
    if (hot_ && hot_->IsEnabled()) hot_->OnMouseEnter();
  }
  if (hot_ && hot_->IsEnabled()) hot_->OnMouseMove(x, y);
}

void WindowContent::MouseDown(int x, int y) {
  Control* hit = FindControlAt(x, y);
  if (!hit || !hit->IsEnabled()) return;
  if (focusRingShown_) {
    focusRingShown_ = false;
    Invalidate();
  }
  // The mouse gives focus only to the class "Button". The ring was hidden above, as it is shown
  // only for focus moved by MoveFocus.
  if (hit->ClassName() == "Button" && focused_ != hit) {
    focused_ = hit;
    Invalidate();
    AccessibleChanged(EVENT_OBJECT_FOCUS, hit);
  }
  if (hit->OnMouseDown(x, y)) captured_ = hit;
}

void WindowContent::MouseUp(int x, int y) {
  if (Control* released = captured_) {
    // Cleared before the call, so that the handler and the MouseMove below no longer see a
    // capture. That MouseMove then finds what lies under the pointer, which may have changed
    // during the drag.
    captured_ = nullptr;
    released->OnMouseUp(x, y);
  }
  MouseMove(x, y);
}

void WindowContent::MouseLeave() {
  // A captured control stays hot while the pointer is outside; the MouseMove after the release
  // sorts it out.
  if (hot_ && !captured_) {
    hot_->OnMouseLeave();
    hot_ = nullptr;
  }
}

void WindowContent::MouseWheel(int x, int y, int delta) {
  // Goes from the innermost control up through its parents until one takes the wheel, so a
  // scrolling container gets it even over its children.
  for (Control* c = FindControlAt(x, y); c; c = c->GetParent()) {
    if (c->OnMouseWheel(delta)) return;
  }
}

bool WindowContent::ActivateFocused() { return focused_ && focused_->OnActivateKey(); }

bool WindowContent::MoveFocus(bool forward) {
  std::vector<Control*> order = FocusOrder(root_.get());
  if (order.empty()) return false;
  auto at = std::find(order.begin(), order.end(), focused_);
  std::size_t index = 0;
  if (at != order.end()) {
    std::size_t current = static_cast<std::size_t>(at - order.begin());
    // Wraps at both ends. The size is added before subtracting because the index is unsigned: from
    // 0 of 3 controls, going back gives (0 + 3 - 1) % 3 = 2.
    index = forward ? (current + 1) % order.size() : (current + order.size() - 1) % order.size();
  } else if (focused_) {
    // The focused control went away (hidden, or its page left): go on from where it was.
    std::size_t after = static_cast<std::size_t>(
        std::upper_bound(order.begin(), order.end(), focused_, ComesBefore) - order.begin());
    // lower_bound finds the first control not before the old place, so the one ahead of it is the
    // target. A result of 0 among 4 controls wraps to 3.
    std::size_t before = static_cast<std::size_t>(
        std::lower_bound(order.begin(), order.end(), focused_, ComesBefore) - order.begin());
    index = forward ? after % order.size() : (before + order.size() - 1) % order.size();
  } else {
    index = forward ? 0 : order.size() - 1;
  }
  focusRingShown_ = true;
  SetFocusedControl(order[index]);
  Invalidate();
  return true;
}

// For focus that has already moved: unlike SetFocusedControl it does not call the host's
// FocusMoved. The early return keeps a repeated report from raising a second accessibility event.
void WindowContent::FocusTakenBy(Control* control) {
  if (control == focused_) return;
  focused_ = control;
  Invalidate();
  AccessibleChanged(EVENT_OBJECT_FOCUS, control);
}

void WindowContent::SetFocusedControl(Control* control) {
  focused_ = control;
  if (host_) host_->FocusMoved(control);
  AccessibleChanged(EVENT_OBJECT_FOCUS, control);
}

// The id is looked up in the present tree; if no control is found, the result is false.
bool WindowContent::DoDefaultAction(LONG accessibleId) {
  Control* control = FindAccessible(root_.get(), accessibleId);
  return control && control->OnActivateKey();
}

void WindowContent::Invalidate() {
  if (host_) host_->InvalidateContent();
}

void WindowContent::InvalidatePart(const Rect& part) {
  if (host_ && !part.IsEmpty()) host_->InvalidateContentPart(part);
}

// The repaint is asked for even when Relayout returns early, inside a running pass or without a
// root.
void WindowContent::NeedLayout() {
  Relayout();
  Invalidate();
}

void WindowContent::AccessibleChanged(DWORD event, const Control* control) {
  if (host_ && control) host_->AccessibleChanged(event, control->AccessibleId());
}

// Compares addresses only and does not touch the control. Without this call, the next mouse or
// focus event could go through a pointer to a destroyed control.
void WindowContent::Forget(const Control* control) {
  if (hot_ == control) hot_ = nullptr;
  if (captured_ == control) captured_ = nullptr;
  if (focused_ == control) focused_ = nullptr;
}

}  // namespace toolkit

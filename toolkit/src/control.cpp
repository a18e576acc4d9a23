/*
 * Gives a control its attributes, state, place and painting. Attributes arrive as text and go
 * through a table straight into the members, while the setters compare first and then notify: a
 * changed text or look asks the window for a repaint, a changed visibility or fixed height for a
 * new layout. These requests go through window_, so they do nothing until Attach has set it.
 * Questions about being shown follow the parent_ chain upwards and use the places that SetPos
 * stored.
 */
#include "toolkit/control.h"

#include <algorithm>

#include "painter.h"
#include "toolkit/attribute_table.h"
#include "toolkit/container.h"
#include "toolkit/window_content.h"
#include "values.h"

namespace toolkit {
namespace {

// Ids start at 1 and are not handed out again when a control dies. The counter is a plain static,
// so controls must not be constructed on two threads at once.
LONG NextAccessibleId() {
  static LONG next = 0;
  return ++next;
}

}  // namespace

Control::Control() : accessibleId_(NextAccessibleId()) {}

Control::~Control() {
  // Derived parts are already destroyed at this point, so the window can use the pointer only as a
  // plain Control.
  if (window_) window_->Forget(this);
}

void Control::SetAttribute(std::string_view name, std::string_view value) { Attributes().Apply(*this, name, value); }

// Built on the first call and shared by all callers. The entries write members directly instead of
// calling the setters, so the comparisons and notifications there are skipped.
const AttributeTable<Control>& Control::Attributes() const {
  static const AttributeTable<Control> table =
      AttributeTable<Control>(NameMatching::Exact)
          .Field("name", &Control::name_)
          .Field("text", &Control::text_)
          .Add("pos",
               [](Control& control, std::string_view value) {
                 // The place also sets the fixed size: left 10, top 20, right 110, bottom 50 gives
                 // 100 by 30. A "width" or "height" applied after "pos" replaces that part, so the
                 // order of attributes matters.
                 control.floatPos_ = ParseRect(value);
                 control.fixedWidth_ = control.floatPos_.Width();
                 control.fixedHeight_ = control.floatPos_.Height();
               })
          .Field("float", &Control::float_, ParseBool)
          .Field("padding", &Control::padding_, ParseRect)
          .Field("width", &Control::fixedWidth_, ParseInt)
          .Field("height", &Control::fixedHeight_, ParseInt)
          .Field("bkcolor", &Control::bkColor_, ParseColour)
          .Field("bkimage", &Control::bkImage_)
          .Field("bordersize", &Control::borderSize_, ParseEdges)
          .Field("bordercolor", &Control::borderColor_, ParseColour)
          .Field("visible", &Control::visible_, ParseBool)
          .Field("enabled", &Control::enabled_, ParseBool)
          .Field("mouse", &Control::mouse_, ParseBool)
          .Field("tooltip", &Control::tooltip_);
  return table;
}

void Control::ApplyAttributeList(std::string_view list) {
  for (const auto& [name, value] : ParseAttributeList(list)) SetAttribute(name, value);
}

void Control::SetText(const std::string& text) {
  if (text_ == text) return;
  text_ = text;
  Invalidate();
  // Sent after text_ is stored, so a listener that asks for the name in response gets the new one.
  AccessibleChanged(EVENT_OBJECT_NAMECHANGE);
}

void Control::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  NeedLayout();
}

void Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Invalidate();
  AccessibleChanged(EVENT_OBJECT_STATECHANGE);
}

// An explicit name wins, then the one derived from the text, then the tooltip; the result is empty
// when all three are.
std::string Control::AccessibleName() const {
  if (!accessibleName_.empty()) return accessibleName_;
  std::string shown = NameFromText();
  return shown.empty() ? tooltip_ : shown;
}

void Control::SetBkImage(const std::string& description) {
  if (bkImage_ == description) return;
  bkImage_ = description;
  Invalidate();
}

void Control::SetFixedHeight(int height) {
  if (fixedHeight_ == height) return;
  fixedHeight_ = height;
  NeedLayout();
}

void Control::SetPos(const Rect& rect) { pos_ = rect; }

void Control::Attach(WindowContent* window, Container* parent) {
  window_ = window;
  parent_ = parent;
}

bool Control::IsShownInWindow() const {
  for (const Control* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
    // A parent can hold back a child whose own visible_ is true, so both conditions are checked at
    // each level.
    if (c->parent_ && !c->parent_->ShowsChild(c)) return false;
  }
  return true;
}

// Intersects the control's place with that of each ancestor and with the window's area. A control
// spanning 0 to 200 inside a parent spanning 50 to 100 keeps 50 to 100; one starting at 120 there
// ends up with left 120 and right 100, which counts as empty.
bool Control::CanBeSeen() const {
  if (!IsShownInWindow()) return false;
  Rect seen = pos_;
  auto clip = [&seen](const Rect& by) {
    seen = Rect{std::max(seen.left, by.left), std::max(seen.top, by.top), std::min(seen.right, by.right),
                std::min(seen.bottom, by.bottom)};
  };
  for (const Control* ancestor = parent_; ancestor; ancestor = ancestor->parent_) clip(ancestor->pos_);
  if (window_) clip(Rect{0, 0, window_->GetSize().cx, window_->GetSize().cy});
  return !seen.IsEmpty();
}

Control* Control::FindControlAt(int x, int y) {
  // enabled_ is not consulted, so a disabled control is still found and still covers its place.
  if (!visible_ || !mouse_ || !pos_.Contains(x, y)) return nullptr;
  return this;
}

Control* Control::FindControlByName(std::string_view name) {
  return EqualsIgnoringCase(name_, name) ? this : nullptr;
}

void Control::Paint(Painter& painter) {
  // Leaving before PushClip keeps the push and pop paired.
  if (!visible_ || pos_.IsEmpty() || !painter.Touches(pos_)) return;
  painter.PushClip(pos_);
  // The order is the stacking: each step draws over the one before, so the border stays on top of
  // image and text.
  PaintBackground(painter);
  PaintStateImages(painter);
  PaintText(painter);
  PaintBorder(painter);
  painter.PopClip();
}

bool Control::OnMouseDown(int, int) { return false; }
void Control::OnMouseMove(int, int) {}
void Control::OnMouseUp(int, int) {}
bool Control::OnMouseWheel(int) { return false; }

void Control::PaintBackground(Painter& painter) {
  painter.FillRect(pos_, bkColor_);
  if (!bkImage_.empty()) painter.DrawImage(pos_, bkImage_);
}

void Control::PaintStateImages(Painter&) {}
void Control::PaintText(Painter&) {}

void Control::PaintBorder(Painter& painter) {
  if (borderSize_ != Rect{}) painter.DrawBorder(pos_, borderSize_, borderColor_);
}

// A control draws inside its own place only, so only that part is painted again.
void Control::Invalidate() {
  if (window_) window_->InvalidatePart(pos_);
}

void Control::AccessibleChanged(DWORD event) {
  if (window_) window_->AccessibleChanged(event, this);
}

void Control::NeedLayout() {
  if (window_) window_->NeedLayout();
}

}  // namespace toolkit

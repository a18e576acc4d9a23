/*
 * Places children in a line, lets a vertical layout be resized by dragging the strip at its
 * bottom, and switches the child a tab layout shows. A drag runs from OnMouseDown, which notes the
 * start, through OnMouseMove to OnMouseUp.
 */
#include <algorithm>

#include "toolkit/attribute_table.h"
#include "toolkit/container.h"
#include "toolkit/window_content.h"
#include "values.h"

namespace toolkit {

int VerticalLayout::ArrangeChildren(const Rect& area) { return ArrangeLine(area, true); }

int HorizontalLayout::ArrangeChildren(const Rect& area) {
  ArrangeLine(area, false);
  return area.Height();
}

const AttributeTable<Control>& VerticalLayout::Attributes() const {
  static const AttributeTable<Control> table =
      AttributeTable<Control>(Container::Attributes()).Field("sepheight", &VerticalLayout::sepHeight_, ParseInt);
  return table;
}

bool VerticalLayout::InSepStrip(int x, int y) const {
  return sepHeight_ > 0 && x >= pos_.left && x < pos_.right && y >= pos_.bottom - sepHeight_ &&
         y < pos_.bottom;
}

Control* VerticalLayout::FindControlAt(int x, int y) {
  // Asked before the children, since one lying under the strip would otherwise take the press.
  if (IsVisible() && InSepStrip(x, y)) return this;
  return Container::FindControlAt(x, y);
}

bool VerticalLayout::OnMouseDown(int x, int y) {
  if (!InSepStrip(x, y)) return false;
  dragging_ = true;
  dragStartY_ = y;
  dragStartHeight_ = pos_.Height();
  return true;
}

void VerticalLayout::OnMouseMove(int, int y) {
  // Measured from the start of the drag: pressed at 200 with height 100, a move to 230 gives 130.
  // The strip's own height is the least.
  if (dragging_) SetFixedHeight(std::max(sepHeight_, dragStartHeight_ + y - dragStartY_));
}

void VerticalLayout::OnMouseUp(int, int) { dragging_ = false; }

bool TabLayout::SelectItem(int index) {
  if (index < 0 || index >= static_cast<int>(children_.size())) return false;
  if (index == current_) return true;
  int previous = current_;
  current_ = index;
  NeedLayout();
  // Sent after current_ has changed, with the new index and the previous one.
  if (GetWindow()) GetWindow()->SendNotify(this, "tabselect", static_cast<WPARAM>(index), previous);
  return true;
}

bool TabLayout::ShowsChild(const Control* child) const {
  return current_ >= 0 && current_ < static_cast<int>(children_.size()) &&
         children_[static_cast<std::size_t>(current_)].get() == child;
}

void TabLayout::Attach(WindowContent* window, Container* parent) {
  Container::Attach(window, parent);
  // An earlier choice stays. With no visible child current_ remains negative and ShowsChild is
  // false throughout.
  if (current_ >= 0) return;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i]->IsVisible()) {
      current_ = static_cast<int>(i);
      return;
    }
  }
}

}  // namespace toolkit

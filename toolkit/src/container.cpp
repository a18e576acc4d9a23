/*
 * Holds child controls, places them, and passes painting, hit tests and name lookups on to them.
 * SetPos drives the layout: it arranges the children, compares the length they need with the room
 * there is, and shows the scroll bar and arranges again when they overflow. The scroll offset acts
 * only through that layout, by shifting the area the children are placed in. ArrangeLine does the
 * work for rows and columns alike.
 */
#include "toolkit/container.h"

#include <algorithm>

#include "painter.h"
#include "toolkit/attribute_table.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/window_content.h"
#include "values.h"

namespace toolkit {

Container::Container() = default;
Container::~Container() = default;

const AttributeTable<Control>& Container::Attributes() const {
  // Starts from Control's own entries, so a container takes those attributes as well; built once
  // and shared by all containers.
  static const AttributeTable<Control> table =
      AttributeTable<Control>(Control::Attributes())
          .Field("inset", &Container::inset_, ParseRect)
          .Add<Container>("vscrollbar", [](Container& container, std::string_view value) {
            container.EnableScrollBar(ParseBool(value));
          });
  return table;
}

void Container::Add(std::unique_ptr<Control> child) {
  // Attached while `child` still owns the control, since the move leaves it null.
  child->Attach(GetWindow(), this);
  children_.push_back(std::move(child));
  NeedLayout();
}

void Container::EnableScrollBar(bool enable) {
  if (!enable) {
    scrollBar_.reset();
    return;
  }
  if (scrollBar_) return;
  scrollBar_ = std::make_unique<ScrollBar>();
  scrollBar_->Attach(GetWindow(), this);
  if (GetWindow()) scrollBar_->ApplyAttributeList(GetWindow()->DefaultAttributes(scrollBar_->ClassName()));
  // Stays hidden until SetPos finds content that overflows.
  scrollBar_->SetVisible(false);
}

void Container::SetScrollOffset(int offset) {
  int range = scrollBar_ ? scrollBar_->GetScrollRange() : 0;
  // Without a scroll bar the range is 0, so the offset can only be 0.
  offset = std::clamp(offset, 0, range);
  if (offset == scrollOffset_) return;
  scrollOffset_ = offset;
  if (scrollBar_) scrollBar_->SetScrollPos(offset);
  // The children have not moved yet: SetPos reads the new offset when it next arranges them.
  NeedLayout();
}

Rect Container::ChildArea() const {
  Rect area{pos_.left + inset_.left, pos_.top + inset_.top, pos_.right - inset_.right,
            pos_.bottom - inset_.bottom};
  if (scrollBar_ && scrollBar_->IsVisible()) area.right -= scrollBar_->Thickness();
  return area;
}

void Container::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  if (!scrollBar_) {
    ArrangeChildren(ChildArea());
    return;
  }
  // Hidden first, so that ChildArea gives the full width and the bar appears only if the content
  // overflows without it.
  scrollBar_->SetVisible(false);
  Rect area = ChildArea();
  int needed = ArrangeChildren(area);
  if (needed <= area.Height()) {
    scrollOffset_ = 0;
    scrollBar_->SetScrollRange(0);
    return;
  }
  scrollBar_->SetVisible(true);
  // Taken again because the visible bar now narrows the area.
  area = ChildArea();
  UpdateScrollRange(needed);
  // The area slides up by the offset and grows to the full content: top 0, offset 40 and 500
  // needed give -40 to 460.
  Rect shifted = area;
  shifted.top -= scrollOffset_;
  shifted.bottom = shifted.top + needed;
  ArrangeChildren(shifted);
  int thickness = scrollBar_->Thickness();
  scrollBar_->SetPos(Rect{area.right, area.top, area.right + thickness, area.bottom});
}

void Container::UpdateScrollRange(int contentLength) {
  Rect area = ChildArea();
  int range = std::max(0, contentLength - area.Height());
  scrollBar_->SetScrollRange(range);
  // A shorter content or taller view can leave the old offset past the end: 500 in a view of 300
  // allows 200, so 250 becomes 200.
  scrollOffset_ = std::clamp(scrollOffset_, 0, range);
  scrollBar_->SetScrollPos(scrollOffset_);
}

// Every flowing child gets the whole area less its padding, one over another. Returning the area's
// own height tells SetPos that nothing overflows.
int Container::ArrangeChildren(const Rect& area) {
  for (Control* child : PlaceFloatingChildren()) {
    const Rect& pad = child->Padding();
    child->SetPos(Rect{area.left + pad.left, area.top + pad.top, area.right - pad.right,
                       area.bottom - pad.bottom});
  }
  return area.Height();
}

// Positions the visible floating children and returns the other visible ones in order; hidden
// children take up no room.
std::vector<Control*> Container::PlaceFloatingChildren() {
  std::vector<Control*> flowing;
  for (auto& child : children_) {
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      PlaceFloating(*child);
    } else {
      flowing.push_back(child.get());
    }
  }
  return flowing;
}

namespace {

// One direction of a linear layout: the length along it and the edges before and after.
struct Axis {
  bool vertical;
  int Fixed(const Control& c) const { return vertical ? c.FixedHeight() : c.FixedWidth(); }
  int CrossFixed(const Control& c) const { return vertical ? c.FixedWidth() : c.FixedHeight(); }
  int Before(const Rect& r) const { return vertical ? r.top : r.left; }
  int After(const Rect& r) const { return vertical ? r.bottom : r.right; }
  int CrossBefore(const Rect& r) const { return vertical ? r.left : r.top; }
  int CrossAfter(const Rect& r) const { return vertical ? r.right : r.bottom; }
  Rect Make(int along, int alongEnd, int across, int acrossEnd) const {
    return vertical ? Rect{across, along, acrossEnd, alongEnd} : Rect{along, across, alongEnd, acrossEnd};
  }
};

}  // namespace

// Lays the flowing children end to end in two passes: the first adds up paddings and fixed
// lengths, the second places each child.
int Container::ArrangeLine(const Rect& area, bool vertical) {
  const Axis axis{vertical};
  std::vector<Control*> flowing = PlaceFloatingChildren();
  int fixed = 0;
  int flexible = 0;
  for (Control* child : flowing) {
    fixed += axis.Before(child->Padding()) + axis.After(child->Padding()) + axis.Fixed(*child);
    if (axis.Fixed(*child) <= 0) ++flexible;
  }
  // Children without a fixed length share what is left; the last one takes the remainder.
  int remaining = std::max(0, axis.After(area) - axis.Before(area) - fixed);
  // With 100 to fill, 30 fixed and three flexible children, 70 is left: the share is 23, the
  // remainder 1, and the lengths are 23, 23 and 24.
  int share = flexible > 0 ? remaining / flexible : 0;
  int remainder = flexible > 0 ? remaining % flexible : 0;
  int at = axis.Before(area);
  int crossLength = axis.CrossAfter(area) - axis.CrossBefore(area);
  for (Control* child : flowing) {
    const Rect& pad = child->Padding();
    int length = axis.Fixed(*child);
    if (length <= 0) length = share + (--flexible == 0 ? remainder : 0);
    int across = axis.CrossFixed(*child) > 0 ? axis.CrossFixed(*child)
                                             : std::max(0, crossLength - axis.CrossBefore(pad) - axis.CrossAfter(pad));
    int acrossStart = axis.CrossBefore(area) + axis.CrossBefore(pad);
    at += axis.Before(pad);
    child->SetPos(axis.Make(at, at + length, acrossStart, acrossStart + across));
    at += length + axis.After(pad);
  }
  // Leaves out what the flexible children were given, so stretching to fill the area never counts
  // as overflow.
  return fixed;
}

// Relative to the container's corner, not to ChildArea, so neither inset nor scrolling moves a
// floating child.
void Container::PlaceFloating(Control& child) const {
  int x = pos_.left + child.FloatPos().left;
  int y = pos_.top + child.FloatPos().top;
  child.SetPos(Rect{x, y, x + child.FixedWidth(), y + child.FixedHeight()});
}

void Container::Attach(WindowContent* window, Container* parent) {
  Control::Attach(window, parent);
  // Passes the window down the tree, reaching children added before this container had one.
  for (auto& child : children_) child->Attach(window, this);
  if (scrollBar_) scrollBar_->Attach(window, this);
}

bool Container::ShowsChild(const Control*) const { return true; }

Control* Container::FindControlAt(int x, int y) {
  if (!IsVisible() || !pos_.Contains(x, y)) return nullptr;
  if (scrollBar_ && scrollBar_->IsVisible()) {
    if (Control* hit = scrollBar_->FindControlAt(x, y)) return hit;
  }
  // Matches the clip in Paint, so a child scrolled out of view cannot be hit.
  if (ChildArea().Contains(x, y)) {
    // Backwards, because later children are painted over earlier ones.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
      if (!ShowsChild(it->get())) continue;
      if (Control* hit = (*it)->FindControlAt(x, y)) return hit;
    }
  }
  return TakesMouse() ? this : nullptr;
}

// Depth first, itself before its children; the first match wins when names repeat.
Control* Container::FindControlByName(std::string_view name) {
  if (Control* self = Control::FindControlByName(name)) return self;
  for (auto& child : children_) {
    if (Control* found = child->FindControlByName(name)) return found;
  }
  return nullptr;
}

void Container::Paint(Painter& painter) {
  if (!IsVisible() || pos_.IsEmpty() || !painter.Touches(pos_)) return;
  painter.PushClip(pos_);
  PaintBackground(painter);
  PaintStateImages(painter);
  PaintText(painter);
  painter.PushClip(ChildArea());
  for (auto& child : children_) {
    if (ShowsChild(child.get())) child->Paint(painter);
  }
  // The bar lies beside ChildArea, so the inner clip has to go before it is painted. The border
  // comes last, over everything.
  painter.PopClip();
  if (scrollBar_) scrollBar_->Paint(painter);
  PaintBorder(painter);
  painter.PopClip();
}

bool Container::OnMouseWheel(int delta) {
  if (!scrollBar_ || !scrollBar_->IsVisible()) return false;
  constexpr int kPixelsPerNotch = 48;  // three lines of body text
  // A delta of 240 lowers the offset by 96, and SetScrollOffset keeps it in range. The wheel
  // counts as handled even at either end.
  SetScrollOffset(scrollOffset_ - delta / 120 * kPixelsPerNotch);
  return true;
}

// Visits a control before its children; null is ignored.
void ForEachControl(Control* control, const std::function<void(Control&)>& visit) {
  if (!control) return;
  visit(*control);
  if (auto* container = dynamic_cast<Container*>(control)) {
    for (std::size_t i = 0; i < container->Count(); ++i) ForEachControl(container->ChildAt(i), visit);
  }
}

}  // namespace toolkit

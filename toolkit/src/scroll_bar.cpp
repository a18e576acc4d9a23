/*
 * Draws a vertical scroll bar from images and turns mouse input into scroll requests. The
 * rectangles of buttons, track and thumb are worked out on demand from pos_, range_ and position_,
 * so painting and hit testing use the same geometry. A click or drag does not change position_
 * here: it asks the parent's SetScrollOffset for a new offset. The bar's own position changes
 * through SetScrollPos and SetScrollRange.
 */
#include "toolkit/scroll_bar.h"

#include <algorithm>
#include <utility>

#include "painter.h"
#include "toolkit/attribute_table.h"
#include "toolkit/container.h"
#include "values.h"

namespace toolkit {
namespace {
constexpr int kLineStep = 20;  // one body line and its gap
}

ScrollBar::ScrollBar() = default;

const AttributeTable<Control>& ScrollBar::Attributes() const {
  // Built once and shared by all scroll bars. The setters get their bar as an argument, so `this`
  // serves only the call to the base class and is not kept.
  static const AttributeTable<Control> table = [this] {
    struct PartNames {
      PartImages ScrollBar::*part;
      std::string_view normal, hot, pushed;
    };
    const PartNames parts[] = {
        {&ScrollBar::button1_, "button1normalimage", "button1hotimage", "button1pushedimage"},
        {&ScrollBar::button2_, "button2normalimage", "button2hotimage", "button2pushedimage"},
        {&ScrollBar::thumb_, "thumbnormalimage", "thumbhotimage", "thumbpushedimage"},
        {&ScrollBar::track_, "bknormalimage", "bkhotimage", "bkpushedimage"},
    };
    AttributeTable<Control> built(Control::Attributes());
    for (const PartNames& names : parts) {
      const std::pair<std::string_view, std::string PartImages::*> states[] = {
          {names.normal, &PartImages::normal}, {names.hot, &PartImages::hot}, {names.pushed, &PartImages::pushed}};
      for (const auto& [name, image] : states) {
        // Both member pointers are captured by value, since `names` and `states` are gone by the
        // time a setter runs.
        built.Add<ScrollBar>(name, [part = names.part, image](ScrollBar& bar, std::string_view value) {
          (bar.*part).*image = value;
        });
      }
    }
    // A scroll bar's "width" is its thickness, not a fixed width for a layout.
    return built.Field("width", &ScrollBar::thickness_, ParseInt)
        .Field("showbutton1", &ScrollBar::showButton1_, ParseBool)
        .Field("showbutton2", &ScrollBar::showButton2_, ParseBool);
  }();
  return table;
}

// Keeps 0 <= position_ <= range_: a shorter range pulls the position back, and a negative one
// counts as nothing to scroll.
void ScrollBar::SetScrollRange(int range) {
  range_ = std::max(0, range);
  position_ = std::clamp(position_, 0, range_);
}

void ScrollBar::SetScrollPos(int position) {
  position = std::clamp(position, 0, range_);
  if (position == position_) return;
  position_ = position;
  Invalidate();
}

// A hidden button gets no height, which lets TrackRect reach the edge of the bar without a case of
// its own.
Rect ScrollBar::Button1Rect() const {
  return Rect{pos_.left, pos_.top, pos_.right, pos_.top + (showButton1_ ? thickness_ : 0)};
}

Rect ScrollBar::Button2Rect() const {
  return Rect{pos_.left, pos_.bottom - (showButton2_ ? thickness_ : 0), pos_.right, pos_.bottom};
}

Rect ScrollBar::TrackRect() const {
  return Rect{pos_.left, Button1Rect().bottom, pos_.right, Button2Rect().top};
}

// The thumb takes the share of the track that one page takes of the whole content, with the track
// height as the page. A track of 200 with a range of 600 gives a length of 200 * 200 / 800 = 50.
// That leaves a travel of 150, so position 300 puts the thumb 75 below the top of the track.
Rect ScrollBar::ThumbRect() const {
  Rect track = TrackRect();
  int page = track.Height();
  int length = range_ + page > 0 ? track.Height() * page / (range_ + page) : track.Height();
  // The minimum of twice the thickness is itself capped at the track height, because std::clamp
  // needs a low bound no greater than the high one.
  length = std::clamp(length, std::min(thickness_ * 2, track.Height()), track.Height());
  int travel = track.Height() - length;
  int top = track.top + (range_ > 0 ? travel * position_ / range_ : 0);
  return Rect{track.left, top, track.right, top + length};
}

ScrollBar::Part ScrollBar::PartAt(int x, int y) const {
  if (!pos_.Contains(x, y)) return Part::kNone;
  if (Button1Rect().Contains(x, y)) return Part::kButton1;
  if (Button2Rect().Contains(x, y)) return Part::kButton2;
  // The thumb lies on the track, so it is tested before the track is assumed.
  if (ThumbRect().Contains(x, y)) return Part::kThumb;
  return Part::kTrack;
}

void ScrollBar::ScrollBy(int delta) {
  if (auto* owner = GetParent()) owner->SetScrollOffset(position_ + delta);
}

bool ScrollBar::OnMouseDown(int x, int y) {
  pushed_ = PartAt(x, y);
  switch (pushed_) {
    case Part::kButton1:
      ScrollBy(-kLineStep);
      break;
    case Part::kButton2:
      ScrollBy(kLineStep);
      break;
    case Part::kTrack:
      // A click on the bare track scrolls by one page towards the click.
      ScrollBy(y < ThumbRect().top ? -TrackRect().Height() : TrackRect().Height());
      break;
    case Part::kThumb:
      // The drag is measured from this point and not from the previous move, so rounding errors do
      // not add up.
      dragStartY_ = y;
      dragStartPosition_ = position_;
      break;
    case Part::kNone:
      break;
  }
  Invalidate();
  // Returning true makes WindowContent capture the mouse, so moves and the release arrive here
  // even from outside the bar.
  return true;
}

void ScrollBar::OnMouseMove(int x, int y) {
  if (pushed_ == Part::kThumb) {
    int travel = TrackRect().Height() - ThumbRect().Height();
    if (travel > 0 && GetParent()) {
      // The reverse of ThumbRect: with a range of 600 and a travel of 150, dragging by 10 pixels
      // scrolls by 40.
      GetParent()->SetScrollOffset(dragStartPosition_ + (y - dragStartY_) * range_ / travel);
    }
    return;
  }
  Part hot = PartAt(x, y);
  if (hot == hot_) return;
  hot_ = hot;
  Invalidate();
}

void ScrollBar::OnMouseUp(int, int) {
  pushed_ = Part::kNone;
  Invalidate();
}

void ScrollBar::OnMouseLeave() {
  hot_ = Part::kNone;
  Invalidate();
}

void ScrollBar::PaintPart(Painter& painter, const Rect& rect, const PartImages& images, Part part) {
  // Pushed wins over hot. If the state has no image, or it cannot be drawn, the normal image takes
  // its place.
  const std::string& state = pushed_ == part ? images.pushed : hot_ == part ? images.hot : images.normal;
  if (!state.empty() && painter.DrawImage(rect, state)) return;
  if (!images.normal.empty()) painter.DrawImage(rect, images.normal);
}

void ScrollBar::PaintStateImages(Painter& painter) {
  // The track goes first, so that the thumb is painted on top of it.
  PaintPart(painter, TrackRect(), track_, Part::kTrack);
  if (showButton1_) PaintPart(painter, Button1Rect(), button1_, Part::kButton1);
  if (showButton2_) PaintPart(painter, Button2Rect(), button2_, Part::kButton2);
  if (range_ > 0) PaintPart(painter, ThumbRect(), thumb_, Part::kThumb);
}

}  // namespace toolkit

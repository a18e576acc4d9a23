/*
 * Shows a value between min_ and max_ by uncovering foreImage_ from the left.
 */
#include "toolkit/progress.h"

#include <algorithm>

#include "painter.h"
#include "toolkit/attribute_table.h"

namespace toolkit {

const AttributeTable<Control>& Progress::Attributes() const {
  static const AttributeTable<Control> table =
      AttributeTable<Control>(Control::Attributes()).Field("foreimage", &Progress::foreImage_);
  return table;
}

void Progress::SetValue(int value) {
  value = std::clamp(value, min_, max_);
  // Compared after clamping, so a value beyond the end already reached causes no repaint.
  if (value == value_) return;
  value_ = value;
  Invalidate();
  AccessibleChanged(EVENT_OBJECT_VALUECHANGE);
}

void Progress::PaintStateImages(Painter& painter) {
  if (foreImage_.empty()) return;
  // Width 200 and value 25 of 0 to 100 give 50.
  int filled = static_cast<int>(static_cast<long long>(pos_.Width()) * (value_ - min_) / (max_ - min_));
  if (filled <= 0) return;
  // Clipping keeps the image's scale as the bar grows.
  painter.PushClip(Rect{pos_.left, pos_.top, pos_.left + filled, pos_.bottom});
  painter.DrawImage(pos_, foreImage_);
  painter.PopClip();
}

}  // namespace toolkit

// "Progress": a horizontal bar whose filled part is its "foreimage".
#pragma once

#include "toolkit/control.h"

namespace toolkit {

class Progress : public Control {
 public:
  std::string_view ClassName() const override { return "Progress"; }
  const AttributeTable<Control>& Attributes() const override;

  int GetValue() const { return value_; }
  // Sets the value, clamped to the bar's range.
  void SetValue(int value);

  LONG AccessibleRole() const override { return ROLE_SYSTEM_PROGRESSBAR; }
  LONG AccessibleValue() const override { return value_; }

 protected:
  void PaintStateImages(Painter& painter) override;

 private:
  static constexpr int min_ = 0;
  static constexpr int max_ = 100;
  int value_ = 0;
  std::string foreImage_;
};

}  // namespace toolkit

// Controls that draw a line of text: "Label", "Text" and "Button".
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/alignment.h"
#include "toolkit/control.h"

namespace toolkit {

class Label : public Control {
 public:
  std::string_view ClassName() const override { return "Label"; }
  const AttributeTable<Control>& Attributes() const override;

  int FontId() const { return fontId_; }  // -1: the default font
  std::string NameFromText() const override;
  LONG AccessibleRole() const override { return ROLE_SYSTEM_STATICTEXT; }

 protected:
  void PaintText(Painter& painter) override;
  // The colour for the control's present state.
  virtual std::uint32_t CurrentTextColor() const;
  // Lines of a "Text" control wrap; a "Label" keeps one line.
  virtual bool Wraps() const { return false; }

 private:
  int fontId_ = -1;
  std::uint32_t textColor_ = 0;
  std::uint32_t disabledTextColor_ = 0;
  bool hasDisabledTextColor_ = false;
  Rect textPadding_;
  HAlign align_ = HAlign::kLeft;
  VAlign valign_ = VAlign::kCenter;
  bool showHtml_ = false;
};

// Like a label, but its text wraps and a caption area never drags through it.
class Text : public Label {
 public:
  std::string_view ClassName() const override { return "Text"; }

 protected:
  bool Wraps() const override { return true; }
};

class Button : public Label {
 public:
  Button();
  std::string_view ClassName() const override { return "Button"; }
  const AttributeTable<Control>& Attributes() const override;

  bool IsPushed() const { return pushed_; }

  void OnMouseEnter() override;
  void OnMouseLeave() override;
  bool OnMouseDown(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnMouseUp(int x, int y) override;
  bool OnActivateKey() override;
  // A button drawn as text alone is a link.
  LONG AccessibleRole() const override;
  bool TakesFocus() const override { return IsEnabled(); }

 protected:
  void PaintStateImages(Painter& painter) override;
  std::uint32_t CurrentTextColor() const override;

 private:
  std::string normalImage_;
  std::string hotImage_;
  std::string pushedImage_;
  std::string focusedImage_;
  std::string disabledImage_;
  std::uint32_t hotTextColor_ = 0;
  std::uint32_t pushedTextColor_ = 0;
  bool hot_ = false;
  bool pushed_ = false;
  bool pressInside_ = false;
};

}  // namespace toolkit

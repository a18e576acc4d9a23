// "RichEdit": a single-line edit field. In a native window it is a real EDIT
// child window laid over the control; the text stays in step both ways.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/control.h"
#include "toolkit/text_controls.h"
#include "winapi.h"

namespace toolkit {

class RichEdit : public Control {
 public:
  ~RichEdit() override;
  std::string_view ClassName() const override { return "RichEdit"; }
  const AttributeTable<Control>& Attributes() const override;

  void SetText(const std::string& text) override;

  std::uint32_t TextColor() const { return textColor_; }
  // Creates the EDIT child over the control inside `parent`, or moves and shows
  // or hides the one it has to match the control, its font at the window's scale.
  void SyncNativeEdit(HWND parent);
  HWND NativeEdit() const { return edit_; }
  // The native field's text changed: take it over (from EN_CHANGE).
  void TakeNativeText();

  // The field's text is its value; its name comes from the label before it.
  std::string NameFromText() const override { return ""; }
  LONG AccessibleRole() const override { return ROLE_SYSTEM_TEXT; }
  HWND AccessibleWindow() const override { return edit_; }
  bool TakesFocus() const override { return IsEnabled(); }

 protected:
  void PaintText(Painter& painter) override;

 private:
  Rect EditRect() const;
  // Gives the field the font for the window's present scale, made anew when the scale changed.
  void SyncFont(HWND parent);

  Rect inset_;
  Rect textPadding_;
  HAlign align_ = HAlign::kLeft;
  int fontId_ = -1;
  std::uint32_t textColor_ = 0;
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
  int fontHeight_ = 0;  // font_'s height in window units
};

}  // namespace toolkit

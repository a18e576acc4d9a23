/*
 * Shows an editable text field by placing a native EDIT child window inside the control's layout
 * rectangle. SyncNativeEdit creates that window on its first call and moves it on later ones, then
 * brings font, enabled state and visibility into line. Until the native window exists, PaintText
 * draws the text. SetText passes new text on to the native field, and TakeNativeText brings the
 * user's typing back into text_.
 */
#include "toolkit/rich_edit.h"

#include <vector>

#include "native_edits.h"
#include "painter.h"
#include "text_attributes.h"
#include "toolkit/application.h"
#include "toolkit/window_content.h"
#include "window_units.h"

namespace toolkit {
namespace {

// For a child window the menu argument of CreateWindowExA carries its id, so a plain counter is
// cast to HMENU.
HMENU NextEditId() {
  static UINT_PTR next = 1000;
  return reinterpret_cast<HMENU>(next++);
}

}  // namespace

RichEdit::~RichEdit() {
  if (edit_) NativeEdits().Remove(edit_);
  // The parent window may have destroyed its children already, so the handle is checked before
  // use.
  if (edit_ && IsWindow(edit_)) DestroyWindow(edit_);
  if (font_) DeleteObject(font_);
}

const AttributeTable<Control>& RichEdit::Attributes() const {
  static const AttributeTable<Control> table =
      WithTextAttributes(AttributeTable<Control>(Control::Attributes()), &RichEdit::fontId_, &RichEdit::textColor_,
                         &RichEdit::textPadding_, &RichEdit::align_)
          .Field("inset", &RichEdit::inset_, ParseRect);
  return table;
}

void RichEdit::SetText(const std::string& text) {
  Control::SetText(text);
  if (edit_) SetWindowTextA(edit_, text.c_str());
}

// Writes text_ directly: going through SetText would send the text back to the field it came from.
void RichEdit::TakeNativeText() {
  int length = GetWindowTextLengthA(edit_);
  // One char more than the length, for the terminating null that GetWindowTextA counts in its
  // limit.
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(edit_, buffer.data(), length + 1);
  text_.assign(buffer.data());
}

Rect RichEdit::EditRect() const {
  return Rect{pos_.left + inset_.left + textPadding_.left, pos_.top + inset_.top + textPadding_.top,
              pos_.right - inset_.right - textPadding_.right, pos_.bottom - inset_.bottom - textPadding_.bottom};
}

void RichEdit::SyncNativeEdit(HWND parent) {
  // A field with no room left after inset and padding is hidden, even when the control itself can
  // be seen.
  const bool show = CanBeSeen() && !EditRect().IsEmpty();
  const RECT rect = WindowRectOf(parent, EditRect());
  const int wide = rect.right - rect.left, high = rect.bottom - rect.top;
  if (!edit_) {
    DWORD style = WS_CHILD | ES_AUTOHSCROLL |
                  (align_ == HAlign::kCenter  ? ES_CENTER
                   : align_ == HAlign::kRight ? ES_RIGHT
                                              : ES_LEFT);
    edit_ = CreateWindowExA(0, "EDIT", text_.c_str(), style, rect.left, rect.top, wide, high, parent, NextEditId(),
                            GetInstanceHandle(), nullptr);
    // edit_ stays null, so the next call tries again and PaintText goes on drawing the text.
    if (!edit_) return;
    NativeEdits().Add(edit_, this);
  } else {
    MoveWindow(edit_, rect.left, rect.top, wide, high, TRUE);
  }
  SyncFont(parent);
  EnableWindow(edit_, IsEnabled());
  ShowWindow(edit_, show ? SW_SHOW : SW_HIDE);
}

void RichEdit::SyncFont(HWND parent) {
  const FontSpec spec = GetWindow()->ResolveFont(fontId_);
  const int height = WindowLength(parent, spec.size);
  // SyncNativeEdit comes here on every move, so the font is made anew only when its height in
  // pixels changes, as after a change of scale.
  if (font_ && height == fontHeight_) return;
  // A negative height asks for the character height; a positive one would mean the taller cell
  // height.
  HFONT font = CreateFontA(-height, 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, spec.face.c_str());
  if (!font) return;
  // The field lets go of the old font before it is deleted.
  SendMessageA(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (font_) DeleteObject(font_);
  font_ = font;
  fontHeight_ = height;
}

void RichEdit::PaintText(Painter& painter) {
  if (edit_) return;  // the native field shows the text
  TextStyle style;
  style.font = painter.Content().ResolveFont(fontId_);
  style.colour = textColor_;
  style.align = align_;
  painter.DrawAlignedText(EditRect(), text_, style);
}

}  // namespace toolkit

/*
 * Implements text labels and the clickable buttons built on them. Each class copies its base's
 * attribute table once and adds its own entries, so a Button takes the Label attributes too. Mouse
 * events set the button's hot_ and pushed_ flags, from which painting picks the image and the text
 * colour. A release inside the button or an activating key sends "click" through the window.
 */
#include "toolkit/text_controls.h"

#include "painter.h"
#include "text_attributes.h"
#include "toolkit/window_content.h"

namespace toolkit {

const AttributeTable<Control>& Label::Attributes() const {
  static const AttributeTable<Control> table =
      WithTextAttributes(AttributeTable<Control>(Control::Attributes()), &Label::fontId_, &Label::textColor_,
                         &Label::textPadding_, &Label::align_)
          .Add<Label>("disabledtextcolor",
                      [](Label& label, std::string_view value) {
                        // The flag records that a colour was given at all, so that 0 can be chosen
                        // too. Without it a disabled label keeps its normal colour.
                        label.disabledTextColor_ = ParseColour(value);
                        label.hasDisabledTextColor_ = true;
                      })
          .Field("valign", &Label::valign_, ParseVAlign)
          .Field("showhtml", &Label::showHtml_, ParseBool);
  return table;
}

std::uint32_t Label::CurrentTextColor() const {
  return !IsEnabled() && hasDisabledTextColor_ ? disabledTextColor_ : textColor_;
}

// Text shown with inline tags gives its name without them.
std::string Label::NameFromText() const { return showHtml_ ? InlineTagsToPlainText(text_) : text_; }

void Label::PaintText(Painter& painter) {
  Rect area{pos_.left + textPadding_.left, pos_.top + textPadding_.top, pos_.right - textPadding_.right,
            pos_.bottom - textPadding_.bottom};
  TextStyle style;
  style.font = painter.Content().ResolveFont(fontId_);
  style.colour = CurrentTextColor();
  style.align = align_;
  style.valign = valign_;
  style.wrap = Wraps();
  painter.DrawAlignedText(area, text_, style, showHtml_);
}

// Only a starting value: an "align" set later replaces it.
Button::Button() { SetAttribute("align", "center"); }

const AttributeTable<Control>& Button::Attributes() const {
  static const AttributeTable<Control> table =
      AttributeTable<Control>(Label::Attributes())
          .Field("normalimage", &Button::normalImage_)
          .Field("hotimage", &Button::hotImage_)
          .Field("pushedimage", &Button::pushedImage_)
          .Field("focusedimage", &Button::focusedImage_)
          .Field("disabledimage", &Button::disabledImage_)
          .Field("hottextcolor", &Button::hotTextColor_, ParseColour)
          .Field("pushedtextcolor", &Button::pushedTextColor_, ParseColour);
  return table;
}

void Button::OnMouseEnter() {
  hot_ = true;
  Invalidate();
}

void Button::OnMouseLeave() {
  hot_ = false;
  Invalidate();
}

bool Button::OnMouseDown(int x, int y) {
  pushed_ = pos_.Contains(x, y);
  // pressInside_ holds for the whole press that it began on the button, while pushed_ follows
  // whether the pointer is over the button now.
  pressInside_ = pushed_;
  Invalidate();
  return true;
}

// Dragging off the button releases its pushed look and dragging back restores it; the press itself
// goes on.
void Button::OnMouseMove(int x, int y) {
  if (!pressInside_) return;
  bool inside = pos_.Contains(x, y);
  if (inside == pushed_) return;
  pushed_ = inside;
  Invalidate();
}

void Button::OnMouseUp(int x, int y) {
  // Worked out before the flags are cleared below. A press that began here but ends outside is no
  // click.
  bool click = pressInside_ && pos_.Contains(x, y) && IsEnabled();
  pushed_ = false;
  pressInside_ = false;
  Invalidate();
  // Comes last, after the state is reset, because a handler may close the window.
  if (click && GetWindow()) GetWindow()->SendNotify(this, "click");
}

// Takes the same "click" path as the mouse; false means that the key had no effect here.
bool Button::OnActivateKey() {
  if (!IsEnabled() || !IsShownInWindow() || !GetWindow()) return false;
  GetWindow()->SendNotify(this, "click");
  return true;
}

// A button without any image looks like plain text, so it is announced as a link.
LONG Button::AccessibleRole() const {
  bool drawnAsText = normalImage_.empty() && hotImage_.empty() && pushedImage_.empty() && focusedImage_.empty() &&
                     disabledImage_.empty() && GetBkImage().empty();
  return drawnAsText ? ROLE_SYSTEM_LINK : ROLE_SYSTEM_PUSHBUTTON;
}

// Disabled wins over pushed, pushed over hot, and hot over focused.
void Button::PaintStateImages(Painter& painter) {
  const std::string* state = nullptr;
  if (!IsEnabled()) {
    state = &disabledImage_;
  } else if (pushed_) {
    state = &pushedImage_;
  } else if (hot_) {
    state = &hotImage_;
  } else if (GetWindow() && GetWindow()->Focused() == this) {
    state = &focusedImage_;
  }
  // A state without an image, or with one that cannot be drawn, falls back to the normal image.
  if (state && !state->empty() && painter.DrawImage(pos_, *state)) return;
  if (!normalImage_.empty()) painter.DrawImage(pos_, normalImage_);
}

// Here 0 means that no colour was set. A pushed button without a pushed colour goes on to the hot
// colour if the pointer is over it, then to the label's.
std::uint32_t Button::CurrentTextColor() const {
  if (IsEnabled() && pushed_ && pushedTextColor_ != 0) return pushedTextColor_;
  if (IsEnabled() && hot_ && hotTextColor_ != 0) return hotTextColor_;
  return Label::CurrentTextColor();
}

}  // namespace toolkit

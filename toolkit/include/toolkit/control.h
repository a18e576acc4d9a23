// Control: the base of everything a layout builds. Holds the attributes every
// control takes, its place in the window and its part in painting and input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/geometry.h"
#include "winapi.h"

namespace toolkit {

class Painter;
class WindowContent;
class Container;
template <class Target>
class AttributeTable;

class Control {
 public:
  Control();
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The layout element name this control is built from ("Button", ...).
  virtual std::string_view ClassName() const { return "Control"; }

  // Applies one layout attribute through the class's table: names ignore ASCII
  // case, unknown ones are ignored.
  void SetAttribute(std::string_view name, std::string_view value);
  // Applies an attribute list written name="value" name="value" ... in its order.
  void ApplyAttributeList(std::string_view list);
  // The layout attributes this class takes, its base class's among them. A class
  // with attributes of its own overrides it with a table built on its base's.
  virtual const AttributeTable<Control>& Attributes() const;

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  virtual std::string GetText() const { return text_; }
  virtual void SetText(const std::string& text);

  bool IsVisible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool IsEnabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool TakesMouse() const { return mouse_; }

  const std::string& GetBkImage() const { return bkImage_; }
  // Sets the background image description ("file='bg1.jpg'" or a bare name).
  void SetBkImage(const std::string& description);

  // Sizing as the parent's layout reads it.
  bool IsFloat() const { return float_; }
  const Rect& FloatPos() const { return floatPos_; }
  const Rect& Padding() const { return padding_; }
  int FixedWidth() const { return fixedWidth_; }    // 0: shares what is left
  int FixedHeight() const { return fixedHeight_; }  // 0: shares what is left
  void SetFixedHeight(int height);

  // The rectangle the parent's layout gave, in window coordinates.
  const Rect& GetPos() const { return pos_; }
  virtual void SetPos(const Rect& rect);

  Container* GetParent() const { return parent_; }
  WindowContent* GetWindow() const { return window_; }
  virtual void Attach(WindowContent* window, Container* parent);
  // Visible itself and all its ancestors, on the shown page of every tab layout.
  bool IsShownInWindow() const;
  // Shown, and some of it inside every ancestor and the window.
  bool CanBeSeen() const;

  // The deepest visible control at (x, y) that takes the mouse, or null.
  virtual Control* FindControlAt(int x, int y);
  // This control or a descendant named `name`, ignoring ASCII case.
  virtual Control* FindControlByName(std::string_view name);

  // Painting: background colour, background image, state images, text, border.
  virtual void Paint(Painter& painter);

  // Input, in window coordinates; the window content routes it.
  virtual void OnMouseEnter() {}
  virtual void OnMouseLeave() {}
  // True when the control takes the press (and the release that follows).
  virtual bool OnMouseDown(int x, int y);
  virtual void OnMouseMove(int x, int y);
  virtual void OnMouseUp(int x, int y);
  // True when the wheel moved something.
  virtual bool OnMouseWheel(int delta);
  // Return or space on the focused control; true when acted on.
  virtual bool OnActivateKey() { return false; }

  // Accessibility: what assistive technology is told of this control.
  // A number that names the control for as long as it lives (never 0).
  LONG AccessibleId() const { return accessibleId_; }
  // A name given by the program (for controls that show no text) wins over the
  // text and the tooltip.
  void SetAccessibleName(std::string name) { accessibleName_ = std::move(name); }
  std::string AccessibleName() const;
  // The name the control's own text gives, as it is shown.
  virtual std::string NameFromText() const { return text_; }
  // ROLE_SYSTEM_*, or 0 for a control that is only layout or decoration.
  virtual LONG AccessibleRole() const { return 0; }
  virtual LONG AccessibleValue() const { return 0; }
  // The native child window that shows the control, if any.
  virtual HWND AccessibleWindow() const { return nullptr; }
  // Whether the control acts: the keyboard focus stops on it.
  virtual bool TakesFocus() const { return false; }

 protected:
  virtual void PaintBackground(Painter& painter);
  virtual void PaintStateImages(Painter& painter);
  virtual void PaintText(Painter& painter);
  virtual void PaintBorder(Painter& painter);

  void Invalidate();
  // Tells assistive technology that this control changed (EVENT_OBJECT_*).
  void AccessibleChanged(DWORD event);
  // Asks the window to lay its controls out again (a size or visibility changed).
  void NeedLayout();

  std::string name_;
  std::string text_;
  Rect pos_;

 private:
  WindowContent* window_ = nullptr;
  Container* parent_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  bool mouse_ = true;
  bool float_ = false;
  Rect floatPos_;
  Rect padding_;
  int fixedWidth_ = 0;
  int fixedHeight_ = 0;
  std::uint32_t bkColor_ = 0;
  std::string bkImage_;
  Rect borderSize_;
  std::uint32_t borderColor_ = 0;
  std::string tooltip_;
  std::string accessibleName_;
  LONG accessibleId_;
};

}  // namespace toolkit

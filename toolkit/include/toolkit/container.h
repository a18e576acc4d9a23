// Containers: controls that hold children. "Container" gives each child its
// inner area; the linear layouts stack them; the tab layout shows one page.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/control.h"

namespace toolkit {

class ScrollBar;

class Container : public Control {
 public:
  Container();
  ~Container() override;

  std::string_view ClassName() const override { return "Container"; }
  const AttributeTable<Control>& Attributes() const override;

  void Add(std::unique_ptr<Control> child);
  std::size_t Count() const { return children_.size(); }
  Control* ChildAt(std::size_t index) const { return children_[index].get(); }

  ScrollBar* VerticalScrollBar() const { return scrollBar_.get(); }
  // How far the children are scrolled up, in pixels.
  int ScrollOffset() const { return scrollOffset_; }
  void SetScrollOffset(int offset);

  void SetPos(const Rect& rect) override;
  void Attach(WindowContent* window, Container* parent) override;
  Control* FindControlAt(int x, int y) override;
  Control* FindControlByName(std::string_view name) override;
  void Paint(Painter& painter) override;
  bool OnMouseWheel(int delta) override;

  // Whether `child` is on show inside this container (a tab layout shows one page).
  virtual bool ShowsChild(const Control* child) const;

 protected:
  // The area left for the children: the rectangle less inset and scroll bar.
  Rect ChildArea() const;
  // Places the non-floating children inside `area`; returns the length they need
  // along the layout's direction (for scrolling).
  virtual int ArrangeChildren(const Rect& area);
  // Places a floating child at its "pos", relative to this container.
  void PlaceFloating(Control& child) const;
  // Places the floating children; returns the visible others, in order.
  std::vector<Control*> PlaceFloatingChildren();
  // Stacks the visible children along one direction inside `area`: fixed lengths
  // first, the others share what is left. Returns the fixed length they need.
  int ArrangeLine(const Rect& area, bool vertical);

  std::vector<std::unique_ptr<Control>> children_;

 private:
  void EnableScrollBar(bool enable);
  void UpdateScrollRange(int contentLength);

  Rect inset_;
  std::unique_ptr<ScrollBar> scrollBar_;
  int scrollOffset_ = 0;
};

class VerticalLayout : public Container {
 public:
  std::string_view ClassName() const override { return "VerticalLayout"; }
  const AttributeTable<Control>& Attributes() const override;
  // Height of the strip along the lower edge by which the user resizes the layout.
  int SepHeight() const { return sepHeight_; }

  bool OnMouseDown(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnMouseUp(int x, int y) override;
  Control* FindControlAt(int x, int y) override;

 protected:
  int ArrangeChildren(const Rect& area) override;

 private:
  bool InSepStrip(int x, int y) const;

  int sepHeight_ = 0;
  bool dragging_ = false;
  int dragStartY_ = 0;
  int dragStartHeight_ = 0;
};

class HorizontalLayout : public Container {
 public:
  std::string_view ClassName() const override { return "HorizontalLayout"; }

 protected:
  int ArrangeChildren(const Rect& area) override;
};

// Visits `control` and every control under it, parents first, in layout order.
void ForEachControl(Control* control, const std::function<void(Control&)>& visit);

class TabLayout : public Container {
 public:
  std::string_view ClassName() const override { return "TabLayout"; }
  int GetCurSel() const { return current_; }
  // Shows page `index`; false when there is no such page. Raises "tabselect".
  bool SelectItem(int index);
  bool ShowsChild(const Control* child) const override;
  void Attach(WindowContent* window, Container* parent) override;

 private:
  int current_ = -1;
};

}  // namespace toolkit

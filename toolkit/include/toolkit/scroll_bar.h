// The vertical scroll bar of a container with vscrollbar="true". Built with the
// window's "VScrollBar" defaults before any attributes of its own.
#pragma once

#include <string>

#include "toolkit/control.h"

namespace toolkit {

class ScrollBar : public Control {
 public:
  ScrollBar();
  std::string_view ClassName() const override { return "VScrollBar"; }
  const AttributeTable<Control>& Attributes() const override;

  // Range 0..range; the owner scrolls by the value.
  int GetScrollRange() const { return range_; }
  void SetScrollRange(int range);
  void SetScrollPos(int position);
  int Thickness() const { return thickness_; }
  // The thumb's rectangle in window coordinates.
  Rect ThumbRect() const;

  bool OnMouseDown(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnMouseUp(int x, int y) override;
  void OnMouseLeave() override;

 protected:
  void PaintStateImages(Painter& painter) override;

 private:
  enum class Part { kNone, kButton1, kButton2, kThumb, kTrack };
  struct PartImages {
    std::string normal;
    std::string hot;
    std::string pushed;
  };

  Rect Button1Rect() const;
  Rect Button2Rect() const;
  Rect TrackRect() const;
  Part PartAt(int x, int y) const;
  void PaintPart(Painter& painter, const Rect& rect, const PartImages& images, Part part);
  void ScrollBy(int delta);

  int thickness_ = 16;
  bool showButton1_ = true;
  bool showButton2_ = true;
  PartImages button1_;
  PartImages button2_;
  PartImages thumb_;
  PartImages track_;
  int range_ = 0;
  int position_ = 0;
  Part hot_ = Part::kNone;
  Part pushed_ = Part::kNone;
  int dragStartY_ = 0;
  int dragStartPosition_ = 0;
};

}  // namespace toolkit

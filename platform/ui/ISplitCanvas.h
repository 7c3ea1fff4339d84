#pragma once
// A split canvas shows its first two children as panes side by side
// (`horizontal`, a vertical split bar between them) or one above the other
// (`vertical`), sized by their percentages of the room beside the bar. The
// user drags the bar to change them.
#include <cstdint>
#include <memory>

#include "platform/ui/ICanvas.h"

class ISplitCanvas : public ICanvas {
public:
  enum Orientation { horizontal, vertical };

  ISplitCanvas(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
               Orientation orientation = horizontal, const Style& style = visible | clipChildren);
  ~ISplitCanvas() override;

  Orientation orientation() const { return orientation_; }
  // `pane` is the first or the second child.
  ISplitCanvas& setSplitWindowPercentage(IWindow* pane, uint32_t percent);
  uint32_t splitWindowPercentage(IWindow* pane) const;
  ISplitCanvas& setSplitBarThickness(uint32_t pixels);
  uint32_t splitBarThickness() const { return bar_; }
  // The bar's rectangle in the canvas.
  IRectangle splitBarRect() const;

protected:
  void layoutChildren() override;
  void childAdded(IWindow*) override { layoutChildren(); }

private:
  class BarDrag;
  int32_t room() const;
  // The first pane's length along the split.
  int32_t firstLength() const;
  // Sets the percentages so that the first pane is `length` long.
  void dragTo(int32_t length);

  Orientation orientation_;
  uint32_t bar_ = 4;
  uint32_t percent_[2] = {50, 50};
  std::unique_ptr<BarDrag> drag_;
};

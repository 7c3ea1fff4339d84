#pragma once
// The brush pane of the side window: a notebook of five pages. The round
// page shows 16 sizes of the hard (lower rows) and soft (upper rows) round
// brushes, the bitmap page the 32 bitmap brushes, the third page an empty
// grid for the second bitmap set; the pressure page sets the pressure
// gamma, the texture page turns the texture map on and chooses it. A click
// on a cell makes its brush the brush set's current one, for the eraser
// when the pen's eraser end made it. The current brush's cell carries a
// frame; a brush too large for its cell shows in a pop-up while the pointer
// rests on it.
//
// Grids: 8 columns and 4 rows of 34-pixel cells from the page's lower-left
// corner. A mask less than 33 pixels wide is drawn in its cell, inverted
// (full coverage black); a larger one as a circle with its width less 2.
//
// Gamma: the slider's arm offset p (0 to 200 pixels) maps to 1 + (p - 100)
// / 20 above 100 and 1 / (1 + (100 - p) / 20) below.
//
// Threads: main thread only.
#include <cstdint>
#include <memory>

#include "imagestore/BrushType.h"
#include "imagestore/Handlers.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/IListBox.h"
#include "platform/ui/INotebook.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/ISlider.h"
#include "platform/ui/IStaticText.h"

class BrushContainer;
class GrayScaleBitmap;
class IGraphicContext;

class BrushWindow : public ICanvas {
public:
  static constexpr uint32_t kWindowId = 4631;
  static constexpr uint32_t kNotebookId = 4118;
  static constexpr uint32_t kRoundPageId = 4623;
  static constexpr uint32_t kBitmapPageId = 4624;
  static constexpr uint32_t kSecondSetPageId = 4625;
  static constexpr uint32_t kPressurePageId = 4626;
  static constexpr uint32_t kMapPageId = 4628;
  static constexpr uint32_t kSoftTextId = 5106;
  static constexpr uint32_t kHardTextId = 5107;
  static constexpr uint32_t kGammaSliderId = 5105;
  static constexpr uint32_t kResetId = 5104;
  static constexpr uint32_t kMapCheckId = 4876;
  static constexpr uint32_t kMapListId = 4877;
  static constexpr uint32_t kPopUpId = 5232;
  static constexpr int32_t kWidth = 350;
  static constexpr int32_t kHeight = 220;
  static constexpr int32_t kCell = 34;
  static constexpr int32_t kColumns = 8;
  static constexpr int32_t kRows = 4;
  static constexpr uint32_t kGammaTicks = 201;

  // Raises IAccessError (message 14) when the texture folder has no map.
  BrushWindow(IWindow* parent, IWindow* owner, BrushContainer* brushes);
  ~BrushWindow() override;

  // Repaints the pane with its pages: the current brush may have changed.
  void refreshAll();

  // The arm offset that shows `gamma`, and the gamma an offset sets.
  static uint32_t armOffsetFor(double gamma);
  static double gammaAt(uint32_t offset);

  // The texture list: the names of the maps in the program directory's
  // texture folder, in the order the file system reports them. Raises
  // IAccessError (message 14) when the folder has no map or cannot be
  // searched.
  void loadMapList();

  INotebook& notebook() { return *notebook_; }
  ICanvas& roundPage() { return roundPage_; }
  ICanvas& bitmapPage() { return bitmapPage_; }
  ICanvas& secondSetPage() { return secondSetPage_; }
  ICanvas& pressurePage() { return pressurePage_; }
  ICanvas& mapPage() { return mapPage_; }
  ISlider& gammaSlider() { return gammaSlider_; }
  IPushButton& resetButton() { return reset_; }
  ICheckBox& mapCheck() { return mapCheck_; }
  IListBox& mapList() { return mapList_; }
  // The pop-up of a large brush while it is shown, else null.
  ICanvas* popUp() const { return popUp_.get(); }

  // The members the handler templates call.
  bool command(ICommandEvent& event);
  bool paintWindow(IPaintEvent& event);
  bool mouseClicked(IMouseClickEvent& event);
  bool mouseMoved(IMouseEvent& event);
  bool selected(IControlEvent& event);
  bool moving(IControlEvent& event);
  bool positionChanged(IControlEvent& event);

private:
  // The brush of a cell; false for a cell that offers none.
  bool cellBrush(const IWindow* page, int32_t column, int32_t row, BrushType& type, uint32_t& index) const;
  void paintGrid(const ICanvas& page, IGraphicContext& context);
  void paintMap(IGraphicContext& context);
  void drawCell(IGraphicContext& context, const GrayScaleBitmap* mask, int32_t x, int32_t y);
  // Erases the frame of the recorded cell and frames the cell at (x, y).
  void drawSelectionFrame(IGraphicContext& context, int32_t x, int32_t y);
  void showPopUp(ICanvas& page, int32_t column, int32_t row);
  void hidePopUp();
  bool gammaMoved(IControlEvent& event);

  BrushContainer* brushes_;
  INotebook* notebook_;
  ICanvas roundPage_;
  ICanvas bitmapPage_;
  ICanvas secondSetPage_;
  ICanvas pressurePage_;
  ICanvas mapPage_;
  std::unique_ptr<ICanvas> popUp_;
  IStaticText softText_;
  IStaticText hardText_;
  ISlider gammaSlider_;
  IPushButton reset_;
  ICheckBox mapCheck_;
  IListBox mapList_;
  CommandHandler<BrushWindow> commandHandler_;
  PaintHandler<BrushWindow> paintHandler_;
  MouseHandler<BrushWindow> mouseHandler_;
  SelectHandler<BrushWindow> selectHandler_;
  SliderMonitor<BrushWindow> sliderMonitor_;
  int32_t lastColumn_ = -1;
  int32_t lastRow_ = -1;
};

// The one pane while it lives; null otherwise.
extern BrushWindow* theBrushWindow;
// The lower-left corner, in page coordinates, of the framed cell; (-1, -1)
// while none is.
extern IPoint highlightedCell;
// The hard and soft brush indexes of the round page (diameter index + 1).
extern const uint32_t roundBrushSizes[16];

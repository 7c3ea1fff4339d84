#pragma once
// The print preview's tool bar, one row above the main frame's client:
// Print, Page setup, the three print types (one pressed at a time), the
// zoom (0.3 to 0.9, 1.0 and the fit into the window), the name of the
// default printer's form, and Close. Each button's command goes on to the
// main window; a zoom chosen in the box is command 8032 plus its index.
//
// Threads: the GUI thread.
#include <cstdint>

#include "app/MainWindowPanes.h"
#include "imagestore/Handlers.h"
#include "panels/ComboBox.h"
#include "platform/ui/IPushButton.h"
#include "platform/ui/ISetCanvas.h"
#include "platform/ui/IStaticText.h"
#include "printing/PrintPreviewButton.h"

class PrintPreviewToolBar : public ISetCanvas, public PrintPreviewToolBarPane {
public:
  static constexpr uint32_t kPrintId = 5206, kPageSetupId = 5207, kCloseId = 5204;
  static constexpr uint32_t kActualSizeId = 5208, kFitToAreaId = 5209, kFitIfLargerId = 5210;
  static constexpr uint32_t kZoomId = 5211, kFormNameId = 5212;
  // Zoom entry i shows string 8032 + i and carries the command 8032 + i.
  static constexpr uint32_t kFirstZoomCommand = 8032;
  static constexpr uint32_t kZoomEntries = 9;

  PrintPreviewToolBar(uint32_t id, IWindow* parent, IWindow* owner);
  ~PrintPreviewToolBar() override;

  // PrintPreviewToolBarPane.
  IWindow& window() override { return *this; }
  void setPrintType(PrintType type) override;
  void setZoom(uint32_t index) override;
  void setFormName(const IString& name) override;

  PrintPreviewButton& printTypeButton(PrintType type) { return *typeButtons_[type < 2 ? type : 2]; }
  ComboBox& zoomBox() { return zoom_; }
  IStaticText& formName() { return formName_; }

  // The zoom box's choice as a command to the owner.
  bool selected(IControlEvent& event);

private:
  IPushButton print_;
  IPushButton pageSetup_;
  PrintPreviewButton actualSize_;
  PrintPreviewButton fitToArea_;
  PrintPreviewButton fitIfLarger_;
  ComboBox zoom_;
  IStaticText formName_;
  IPushButton close_;
  SelectHandler<PrintPreviewToolBar> selectHandler_;
  PrintPreviewButton* const typeButtons_[3] = {&actualSize_, &fitToArea_, &fitIfLarger_};
};

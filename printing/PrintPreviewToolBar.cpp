/*
 * Assembles the preview's row of controls and turns a zoom choice into a command. The bar is
 * parent and owner of its controls; selected() reads the chosen entry's item handle, which is the
 * command itself, and posts it to the bar's owner. The setters work the other way, showing a state
 * without posting a command.
 */
#include "printing/PrintPreviewToolBar.h"

#include <algorithm>

#include "platform/base/IResourceLibrary.h"

namespace {
constexpr ISize kButtonSize(80, 30);
}  // namespace

PrintPreviewToolBar::PrintPreviewToolBar(uint32_t id, IWindow* parent, IWindow* owner)
    : ISetCanvas(id, parent, owner),
      print_(kPrintId, this, this),
      pageSetup_(kPageSetupId, this, this),
      actualSize_(kActualSizeId, this, this, PrintPreviewButton::kGrouped, false),
      fitToArea_(kFitToAreaId, this, this, PrintPreviewButton::kGrouped, false),
      fitIfLarger_(kFitIfLargerId, this, this, PrintPreviewButton::kGrouped, false),
      zoom_(kZoomId, this, this, placedRect(0, 0, 100, 100)),
      formName_(kFormNameId, this, this),
      close_(kCloseId, this, this),
      selectHandler_(this) {
  const IResourceLibrary& texts = userResourceLibrary();
  for (IPushButton* button : {&print_, &pageSetup_, &close_}) {
    button->setText(texts.loadString(button->id()));
    const ISize natural = button->minimumSize();
    // The larger of natural and standard size wins in each direction: a text needing 65 x 20 gets
    // 80 x 30, one needing 120 x 20 gets 120 x 30.
    const ISize size(std::max(natural.width(), kButtonSize.width()),
                     std::max(natural.height(), kButtonSize.height()));
    button->setMinimumSize(size);
    button->sizeTo(size);
  }
  for (uint32_t i = 0; i < kZoomEntries; ++i)
    zoom_.addAsLast(texts.loadString(kFirstZoomCommand + i), kFirstZoomCommand + i);
  // The last entry, index 8, is selected before the handler is attached below, so construction
  // posts no zoom command.
  zoom_.select(int32_t(kZoomEntries - 1));
  formName_.setMinimumSize(ISize(120, 30));
  formName_.sizeTo(ISize(120, 30));
  setDeckOrientation(horizontalDecks);
  setDeckCount(1);
  setPrintType(0);
  selectHandler_.handleEventsFor(&zoom_);
}

PrintPreviewToolBar::~PrintPreviewToolBar() { selectHandler_.stopHandlingEventsFor(&zoom_); }

void PrintPreviewToolBar::setPrintType(PrintType type) { printTypeButton(type).press(); }

void PrintPreviewToolBar::setZoom(uint32_t index) {
  if (index >= kZoomEntries) return;
  // The handler is off during the selection, so that a zoom set by the program does not come back
  // as a user's command.
  selectHandler_.disable();
  zoom_.select(int32_t(index));
  selectHandler_.enable();
}

void PrintPreviewToolBar::setFormName(const IString& name) { formName_.setText(name); }

bool PrintPreviewToolBar::selected(IControlEvent& event) {
  if (event.controlId() != kZoomId) return false;
  const int32_t entry = zoom_.selection();
  // A negative index means no selection and posts nothing; entry 3 posts 8035.
  if (entry >= 0 && owner()) owner()->postCommand(uint32_t(zoom_.itemHandle(uint32_t(entry))));
  return true;
}

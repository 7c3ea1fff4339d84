/*
 * Shows the rendering values of one path anchor in a dialog and collects the edited ones in a
 * record for the opener. The constructor copies the anchor's record into the controls and a
 * working colour; the small handler classes pass paint, resize, command and select events on to
 * the dialog. The colour button changes the working colour alone, and OK merges it with the
 * control values into the record before it ends the run. The path is read here but not written.
 * Frame, notebook, layout, swatch and colour picking come from static helpers of PathProp.
 */
#include "paths/PathEpProp.h"

#include <initializer_list>

#include "imagestore/Vore.h"
#include "paths/PathProp.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::sizingBorder;
constexpr IWindow::Style kOkStyle = IWindow::visible | IPushButton::defaultButton;

IString resourceText(uint32_t id) { return userResourceLibrary().loadString(id); }
}  // namespace

// ---------------------------------------------------------------- handlers

bool PathEpPropPaintHandler::paintWindow(IPaintEvent& event) {
  return guardHandler("PathEpPropPaintHandler::paintWindow(IPaintEvent&)", false,
                      [&] { return dialog_->paintWindow(event); });
}

bool PathEpPropResizeHandler::windowResize(IResizeEvent& event) {
  return guardHandler("PathEpPropResizeHandler::windowResize(IResizeEvent&)", true,
                      [&] { return dialog_->windowResize(event); });
}

bool PathEpPropCommandHandler::command(ICommandEvent& event) {
  return guardHandler("PathEpPropCommandHandler::command(ICommandEvent&)", true,
                      [&] { return dialog_->handleCommandEvent(event); });
}

bool PathEpPropSelectHandler::selected(IControlEvent& event) {
  return guardHandler("PathEpPropSelectHandler::selected(IControlEvent&)", false, [&] {
    if (event.controlId() != PathEpProp::kOwnColorBoxId) return false;
    // The button follows the switch; the working colour stays as it is, so switching off and on
    // again brings back the same colour.
    dialog_->colorButton().enable(dialog_->ownColorBox().isSelected());
    return true;
  });
}

// ---------------------------------------------------------------- the dialog

PathEpProp::PathEpProp(IWindow* parent, IWindow* owner, Path* path, int32_t anchorIndex)
    : IFrameWindow(kFrameId, parent, owner, kFrameStyle),
      client_(kClientId, this, this, IRectangle(ISize(kClientWidth, kClientHeight))),
      notebook_(PathProp::makeNotebook(kNotebookId, client_)),
      page_(kPageId, notebook_, notebook_),
      ownColorBox_(kOwnColorBoxId, &page_, &page_, placedRect(10, 180, 120, 30)),
      swatch_(kSwatchId, &page_, &page_, placedRect(10, 140, 120, 30)),
      gradientWidthLabel_(kGradientWidthLabelId, &page_, &page_, placedRect(10, 110, 100, 30)),
      gradientWidth_(kGradientWidthId, &page_, &page_, placedRect(120, 110, 100, 30)),
      pressureLabel_(kPressureLabelId, &page_, &page_, placedRect(10, 60, 100, 30)),
      pressure_(kPressureId, &page_, &page_, placedRect(120, 60, 100, 30)),
      colorButton_(kColorButtonId, &page_, &page_, placedRect(140, 140, 100, 30)),
      ok_(kOkId, &client_, &client_, placedRect(0, 0, 100, 30), kOkStyle),
      cancel_(kCancelId, &client_, &client_, placedRect(0, 0, 100, 30)),
      paintHandler_(this),
      resizeHandler_(this),
      commandHandler_(this),
      selectHandler_(this),
      path_(path),
      anchorIndex_(anchorIndex),
      record_(path->anchorRecord(uint32_t(anchorIndex))) {
  setProgramFont(client_);
  PathProp::placeFrame(*this, client_, ISize(kClientWidth, kClientHeight));
  for (IWindow* window : std::initializer_list<IWindow*>{&client_, notebook_, &gradientWidthLabel_, &pressureLabel_, &page_})
    window->setBackgroundColor(kPaleGrey);
  // Called directly because the resize handler is attached only at the end of the constructor.
  PathProp::layOut(client_.size(), *notebook_, ok_, cancel_);

  // Each control's id doubles as the id of its text resource, so the two must be changed together.
  for (IWindow* control : std::initializer_list<IWindow*>{&ownColorBox_, &gradientWidthLabel_, &pressureLabel_,
                                                        &colorButton_, &ok_, &cancel_})
    control->setText(resourceText(control->id()));
  // The ranges go in before the spinTo calls below, so that the stored numbers meet the final
  // limits.
  gradientWidth_.setRange(0, kMaxGradientWidth);
  pressure_.setRange(0, kMaxPressure);
  notebook_->addPage(&page_, resourceText(kPageId));

  // The stored colour shows even while the anchor does not use it.
  anchorColor_ = record_.color;
  const bool own = record_.ownColor != 0;
  // The button is set here as well as the box, because the select handler is not attached yet and
  // does not see this selection.
  ownColorBox_.select(own);
  colorButton_.enable(own);
  gradientWidth_.spinTo(int32_t(record_.gradientWidth));
  pressure_.spinTo(int32_t(record_.pressure));

  paintHandler_.handleEventsFor(&swatch_);
  resizeHandler_.handleEventsFor(&client_);
  // OK and Cancel belong to the client, the colour button to the page inside the notebook, so
  // commands are taken from both windows.
  commandHandler_.handleEventsFor(&client_);
  commandHandler_.handleEventsFor(notebook_);
  selectHandler_.handleEventsFor(&ownColorBox_);
}

PathEpProp::~PathEpProp() {
  // Detach while the windows and handlers all still exist: members are destroyed in reverse order
  // of declaration, which takes the handlers before the windows they listen to.
  commandHandler_.stopHandlingEventsFor(notebook_);
  commandHandler_.stopHandlingEventsFor(&client_);
  resizeHandler_.stopHandlingEventsFor(&client_);
  paintHandler_.stopHandlingEventsFor(&swatch_);
  selectHandler_.stopHandlingEventsFor(&ownColorBox_);
}

bool PathEpProp::handleCommandEvent(ICommandEvent& event) {
  switch (event.commandId()) {
    case kColorButtonId:
      chooseColor();
      swatch_.refresh();
      return true;
    case kOkId: {
      // Starting from the path's present record keeps the fields that have no control here. With
      // 12 and 200 in the spin buttons and the switch off, the result has width 12, pressure 200,
      // a cleared flag and the path's own colour; a colour picked meanwhile is dropped.
      AnchorRecord record = path_->anchorRecord(uint32_t(anchorIndex_));
      record.gradientWidth = uint32_t(gradientWidth_.value());
      record.pressure = uint32_t(pressure_.value());
      if (ownColorBox_.isSelected()) {
        record.ownColor = 1;
        record.color = anchorColor_;
      } else {
        record.ownColor = 0;
      }
      // Stored before the run ends, so that the opener finds the new values once it sees result 1.
      record_ = record;
      dismiss(1);
      return true;
    }
    case kCancelId: dismiss(2); return true;
    default: return false;
  }
}

void PathEpProp::chooseColor() { PathProp::pickColor(this, anchorColor_); }

bool PathEpProp::windowResize(IResizeEvent& event) {
  if (event.window() != &client_) return false;
  PathProp::layOut(event.newSize(), *notebook_, ok_, cancel_);
  return true;
}

bool PathEpProp::paintWindow(IPaintEvent& event) {
  if (event.window() != &swatch_) return false;
  PathProp::paintSwatch(event, anchorColor_);
  return true;
}

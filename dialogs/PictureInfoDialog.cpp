/*
 * Shows a picture's name, pixel and printed size, resolution, and sheet and channel counts beside
 * fixed labels. The constructor reads all of it from the picture and stores it as text, so the
 * window keeps no reference and does not follow later changes. The texts sit in one array indexed
 * by control id minus kNameLabelId, a rule the constructor and textOf share. OK is the one command
 * it handles.
 */
#include "dialogs/PictureInfoDialog.h"

#include <cstdio>

#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/base/IResourceLibrary.h"

namespace {
constexpr int32_t kClientWidth = 455;
constexpr int32_t kClientHeight = 240;
constexpr double kCentimetresAnInch = 2.54;
constexpr IWindow::Style kFrameStyle = IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder;
constexpr IColor kPaleGrey(204, 204, 204);

// A label at the left, a value at its right.
IRectangle labelAt(int32_t y) { return placedRect(10, y, 100, 30); }
IRectangle valueAt(int32_t y) { return placedRect(120, y, 300, 30); }
}  // namespace

bool PictureInfoCommandHandler::command(ICommandEvent& event) {
  return guardHandler("PictureInfoCommandHandler::command(ICommandEvent&)", true,
                      [&] { return dialog_->handleCommandEvent(event); });
}

// The entries of texts_ must stand in the order of their ids without gaps, or a text lands in the
// wrong control.
PictureInfoDialog::PictureInfoDialog(IWindow* owner, const Picture& picture)
    : IFrameWindow(kFrameId, owner, kFrameStyle),
      client_(kClientId, this, this, placedRect(0, 0, kClientWidth, kClientHeight)),
      texts_{IStaticText(kNameLabelId, &client_, &client_, labelAt(190)),
             IStaticText(kNameId, &client_, &client_, valueAt(190)),
             IStaticText(kSizeLabelId, &client_, &client_, labelAt(160)),
             IStaticText(kPixelSizeId, &client_, &client_, valueAt(160)),
             IStaticText(kPrintedSizeId, &client_, &client_, valueAt(130)),
             IStaticText(kResolutionLabelId, &client_, &client_, labelAt(100)),
             IStaticText(kResolutionId, &client_, &client_, valueAt(100)),
             IStaticText(kSheetsLabelId, &client_, &client_, labelAt(70)),
             IStaticText(kSheetsId, &client_, &client_, valueAt(70)),
             IStaticText(kChannelsLabelId, &client_, &client_, labelAt(40)),
             IStaticText(kChannelsId, &client_, &client_, valueAt(40))},
      ok_(kOkId, &client_, &client_, placedRect(177, 10, 100, 30), IWindow::visible | IPushButton::defaultButton),
      commandHandler_(this) {
  const IResourceLibrary& texts = userResourceLibrary();
  client_.setBackgroundColor(kPaleGrey);
  // The label ids double as the numbers of their strings in the resource library.
  for (uint32_t id : {kNameLabelId, kSizeLabelId, kResolutionLabelId, kSheetsLabelId, kChannelsLabelId})
    texts_[id - kNameLabelId].setText(texts.loadString(id));
  ok_.setText(texts.loadString(kOkId));

  // A document may carry a resolution of 0; it is measured as a new
  // picture would be rather than divided by.
  const uint32_t resolution = picture.resolution() >= 1 ? picture.resolution() : kDefaultResolution;
  // A double keeps the divisions below from being cut to whole inches: 1000 pixels at a resolution
  // of 300 print as 3.33 inch and 8.47 cm.
  const double r = double(resolution);
  const int32_t w = picture.size().width(), h = picture.size().height();
  char printed[160];
  // Even the largest 32-bit sizes at a resolution of 1 fit the buffer.
  std::snprintf(printed, sizeof printed, "%.2f x %.2f (inch)   %.2f x %.2f (cm)", w / r, h / r,
                w / r * kCentimetresAnInch, h / r * kCentimetresAnInch);
  texts_[kNameId - kNameLabelId].setText(IString(picture.name()));
  texts_[kPixelSizeId - kNameLabelId].setText(IString(w) + " x " + IString(h));
  texts_[kPrintedSizeId - kNameLabelId].setText(IString(printed));
  texts_[kResolutionId - kNameLabelId].setText(IString(resolution));
  texts_[kSheetsId - kNameLabelId].setText(IString(picture.sheetCount()));
  texts_[kChannelsId - kNameLabelId].setText(IString(picture.channelCount()));

  setProgramFont(client_);
  // The frame gets its final size before it is centred, since the centred position depends on that
  // size.
  sizeTo(frameRectFor(client_.rect()).size());
  centerOn(owner);
  setClient(&client_);
  ok_.setFocus();
  commandHandler_.handleEventsFor(this);
}

// Detaches the handler while the window and the handler both still exist.
PictureInfoDialog::~PictureInfoDialog() { commandHandler_.stopHandlingEventsFor(this); }

// An id outside the array's range gives an empty string instead of reading past either end.
IString PictureInfoDialog::textOf(uint32_t id) const {
  if (id < kNameLabelId || id >= kNameLabelId + kTextCount) return IString();
  return texts_[id - kNameLabelId].text();
}

bool PictureInfoDialog::handleCommandEvent(ICommandEvent& event) {
  // False leaves other commands reported as unhandled.
  if (event.commandId() != kOkId) return false;
  // Nothing depends on the result.
  dismiss(0);
  return true;
}

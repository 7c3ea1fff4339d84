/*
 * Keeps 256 colours in colors_ and lets the user view, pick, change, load and save them. Button
 * commands go through a name dialog to the palette file code, mouse events on the swatch canvas
 * read or change one colour, and painting only reads them. A load or save also records the
 * palette's name in name_ and in the settings, while a changed swatch stays in memory until it is
 * saved. Code that changes colors_ must ask for the redraw itself, as loadPallete and setColor do
 * not draw.
 */
#include "panels/ColorPallete.h"

#include <algorithm>

#include "app/AppModel.h"
#include "imagestore/Vore.h"
#include "panels/ColorPicker.h"
#include "panels/PalleteDialog.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/system/FileInBuffer.h"
#include "platform/system/ReplacementFile.h"
#include "platform/ui/IMessageBox.h"

namespace {
constexpr IColor kPaleGrey(204, 204, 204);
constexpr PixelColor kWhite{255, 255, 255, 255};
// 256 records of 16 bytes make 4096 bytes, the size of both the read and the write buffer.
constexpr std::size_t kFileBytes = ColorPallete::kSwatches * ColorPallete::kRecordBytes;
constexpr int32_t kGridWidth = int32_t(ColorPallete::kColumns) * ColorPallete::kCell;
constexpr int32_t kGridHeight = int32_t(ColorPallete::kRows) * ColorPallete::kCell;
constexpr IMessageBoxStyle kMessageStyle = IMessageBox::okButton | IMessageBox::errorIcon | IMessageBox::moveable;

// Each byte is widened to unsigned before its shift, so a high top byte is not shifted into the
// sign of an int. Bytes 44, 1, 0, 0 give 44 + 256 = 300.
int32_t readInt32(const unsigned char* bytes) {
  return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

// Lowest byte first, the inverse of readInt32: 300 is written as 44, 1, 0, 0.
void writeInt32(char* bytes, int32_t value) {
  for (int k = 0; k < 4; ++k) bytes[k] = char(uint32_t(value) >> (8 * k));
}

// The clamp comes while the number is still signed, so a stored -1 becomes 0 and not a huge
// unsigned value; 300 becomes 255.
uint32_t component(const unsigned char* bytes) { return uint32_t(std::clamp(readInt32(bytes), 0, 255)); }

// The colour's blue, green and red with `alpha`.
PixelColor withAlpha(const PixelColor& color, uint32_t alpha) { return PixelColor{color.blue, color.green, color.red, alpha}; }
}  // namespace

ColorPallete::ColorPallete(IWindow* parent, IWindow* owner)
    : ICanvas(kPaneId, parent, owner),
      swatches_(kSwatchCanvasId, this, this, placedRect(40, 10, kGridWidth, kGridHeight)),
      load_(kLoadId, this, this, placedRect(180, 160, 80, 30)),
      save_(kSaveId, this, this, placedRect(180, 120, 80, 30)),
      commandHandler_(this),
      paintHandler_(this),
      mouseHandler_(this) {
  const ISize size(kWidth, kHeight);
  sizeTo(size);
  setMinimumSize(size);
  setBackgroundColor(kPaleGrey);
  setProgramFont(*this);
  const IResourceLibrary& texts = userResourceLibrary();
  load_.setText(texts.loadString(kLoadId));
  save_.setText(texts.loadString(kSaveId));
  // The colours are filled in before the paint and mouse handlers are attached, so neither handler
  // meets swatches that are not yet set.
  loadCurrentPallete();
  commandHandler_.handleEventsFor(this);
  paintHandler_.handleEventsFor(&swatches_);
  mouseHandler_.handleEventsFor(&swatches_);
}

ColorPallete::~ColorPallete() {
  // The handlers are declared after swatches_ and so are destroyed before it; they have to be
  // detached while both still exist.
  mouseHandler_.stopHandlingEventsFor(&swatches_);
  paintHandler_.stopHandlingEventsFor(&swatches_);
  commandHandler_.stopHandlingEventsFor(this);
}

std::string ColorPallete::palleteFolder() { return (theAppModel->programDirectory() + "Pallete").str(); }

std::string ColorPallete::palleteFile(const IString& name) { return palleteFolder() + "/" + name.str() + ".plt"; }

int32_t ColorPallete::swatchAt(const IPoint& point) {
  // Tested before the division, which rounds toward zero: x = -5 would otherwise land in column 0.
  if (point.x() < 0 || point.x() >= kGridWidth || point.y() < 0 || point.y() >= kGridHeight) return -1;
  const int32_t column = point.x() / kCell;
  const int32_t rowFromBottom = point.y() / kCell;
  // Window y grows upward but swatch rows count from the top. Point (20, 70) is column 2, row 7
  // from the bottom, hence swatch 2; point (0, 0) is swatch 224.
  return (int32_t(kRows) - 1 - rowFromBottom) * int32_t(kColumns) + column;
}

void ColorPallete::whiten(Colors& colors) { colors.fill(kWhite); }

// ---------------------------------------------------------------- palette files

void ColorPallete::loadCurrentPallete() {
  // loadPallete leaves colors_ alone when it fails, so this white is what remains then.
  whiten(colors_);
  IString chosen = kDefaultName;
  {
    IProfile settings = theAppModel->openSettings();
    if (settings.containsKeyName(kSettingsKey)) {
      const IString stored = settings.elementWithKey(kSettingsKey);
      // A name that leads out of the palette folder is not followed.
      if (PalleteDialog::isValidName(stored)) chosen = stored;
    } else {
      settings.addOrReplaceElementWithKey(kSettingsKey, chosen);
    }
  }
  // A palette that cannot be read leaves the white one under its name, so
  // that saving makes it.
  if (!loadPallete(chosen)) name_ = chosen;
}

// The file is decoded into a local array, and the members change only after the last step that can
// fail.
bool ColorPallete::loadPallete(const IString& name) {
  if (!PalleteDialog::isValidName(name)) return false;
  FileInBuffer file(kFileBytes);
  if (!file.open(palleteFile(name).c_str())) return false;
  unsigned char bytes[kFileBytes];
  const std::ptrdiff_t read = file.readAt(0, bytes, sizeof bytes);
  if (read < 0) return false;
  Colors loaded;
  whiten(loaded);
  // Whole records only: a record cut short by the end of the file is
  // left white like the ones after it.
  const std::size_t records = std::size_t(read) / kRecordBytes;
  for (std::size_t i = 0; i < records; ++i) {
    const unsigned char* record = bytes + i * kRecordBytes;
    loaded[i] = PixelColor{component(record), component(record + 4), component(record + 8), component(record + 12)};
  }
  theAppModel->openSettings().addOrReplaceElementWithKey(kSettingsKey, name);
  colors_ = loaded;
  name_ = name;
  return true;
}

// The name becomes current only after the commit, so a failed save leaves name_ and the settings
// on the previous palette.
bool ColorPallete::savePallete(const IString& name) {
  if (!PalleteDialog::isValidName(name)) return false;
  char bytes[kFileBytes];
  for (std::size_t i = 0; i < kSwatches; ++i) {
    char* record = bytes + i * kRecordBytes;
    const PixelColor& c = colors_[i];
    writeInt32(record, int32_t(c.blue));
    writeInt32(record + 4, int32_t(c.green));
    writeInt32(record + 8, int32_t(c.red));
    writeInt32(record + 12, int32_t(c.alpha));
  }
  ReplacementFile file;
  if (!file.open(palleteFile(name))) return false;
  file.stream().write(bytes, sizeof bytes);
  // The stream is tested first: after a failed write the commit is not reached.
  if (!file.stream() || !file.commit()) return false;
  theAppModel->openSettings().addOrReplaceElementWithKey(kSettingsKey, name);
  name_ = name;
  return true;
}

// ---------------------------------------------------------------- drawing

void ColorPallete::drawSwatches(IGraphicContext& context) const {
  const bool gamma = theAppModel->gammaEnable() != 0;
  const LookupTable& table = theAppModel->displayLookupTable();
  context.setPenWidth(1).setPenColor(kPaleGrey).setDrawOperation(IGraphicContext::fillAndFrame);
  for (int32_t c = 0; c < int32_t(kColumns); ++c) {
    for (int32_t r = 0; r < int32_t(kRows); ++r) {
      // A copy, so that the gamma table alters what is drawn and not the stored colour.
      PixelColor shown = colors_[std::size_t(c + int32_t(kColumns) * r)];
      if (gamma) table.apply(shown);
      const int32_t x = kCell * c;
      // Puts row 0 at y = 63 and row 7 at y = 0, matching the way swatchAt counts rows.
      const int32_t y = kGridHeight - kCell - kCell * r;
      context.setFillColor(IColor(uint8_t(shown.red), uint8_t(shown.green), uint8_t(shown.blue)));
      context.drawRectangle(IRectangle(x, y, x + kCell, y + kCell));
    }
  }
}

void ColorPallete::redrawSwatches() {
  IGraphicContext context(swatches_.handle());
  drawSwatches(context);
}

bool ColorPallete::paintWindow(IPaintEvent& event) {
  if (event.window() != &swatches_) return false;
  IGraphicContext context(event.presSpaceHandle());
  drawSwatches(context);
  return true;
}

// ---------------------------------------------------------------- input

bool ColorPallete::mouseClicked(IMouseClickEvent& event) {
  if (event.window() != &swatches_ || event.mouseButton() != IMouseClickEvent::button1) return false;
  const int32_t swatch = swatchAt(event.mousePosition());
  if (swatch < 0) return false;
  // A reference into colors_, so an assignment below changes the swatch itself. The array never
  // moves, which keeps it valid across the picker's modal run.
  PixelColor& color = colors_[std::size_t(swatch)];
  switch (event.mouseAction()) {
    case IMouseClickEvent::up:
      if (queryModifierKeys(event) & 4) {
        // Only blue, green and red travel, here and in the other direction; swatch and fore colour
        // each keep their own alpha.
        color = withAlpha(theAppModel->foreColor(), color.alpha);
        redrawSwatches();
      } else {
        theAppModel->setForeColor(withAlpha(color, theAppModel->foreColor().alpha));
      }
      return true;
    case IMouseClickEvent::doubleClick: {
      // The picker works on a copy, and a cancelled run leaves the swatch as it was.
      PixelColor picked = color;
      if (pickColor(picked)) {
        color = picked;
        redrawSwatches();
      }
      return true;
    }
    default:
      return false;
  }
}

bool ColorPallete::pickColor(PixelColor& color) {
  ColorPicker picker(this);
  return picker.pick(color);
}

bool ColorPallete::askName(bool load, IString& name) {
  // The dialog gives its name box the focus.
  PalleteDialog dialog(this, load ? 1 : 0, name_);
  // Any result but 1 leaves the caller's name untouched.
  if (dialog.showModally() != 1) return false;
  name = dialog.name();
  return true;
}

bool ColorPallete::command(ICommandEvent& event) {
  IString name;
  switch (event.commandId()) {
    case kLoadId:
      // A cancelled dialog still counts as a handled command, without a message.
      if (!askName(true, name)) return true;
      if (loadPallete(name)) redrawSwatches();
      else showMessageWithText(kLoadFailedMessage, palleteFile(name).c_str(), kMessageStyle);
      return true;
    case kSaveId:
      if (askName(false, name) && !savePallete(name)) showMessage(kSaveFailedMessage, kMessageStyle);
      return true;
    default:
      return false;
  }
}

bool ColorPallete::systemCommand(ICommandEvent& event) {
  if (event.commandId() != SC_CLOSE) return false;
  // Closing only hides the pane, so its colours, unsaved changes included, are still there when it
  // is shown again.
  hide();
  return true;
}

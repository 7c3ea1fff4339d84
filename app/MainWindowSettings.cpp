// The main window's keys of the settings file: read once while the window
// is built, written once by its destructor. Each reader and writer opens
// the file itself and closes it before it returns.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "app/AppModel.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "imagestore/Vore.h"
#include "platform/print/Spooler.h"
#include "platform/system/DosMemory.h"
#include "tools/BrushContainer.h"

namespace {

constexpr const char* kUnit = "MainWindow";
constexpr uint32_t kApiErrorMessage = 21;
// The default window lies this far inside each desktop edge: a desktop of 1024 by 768 gives the
// corners (16, 16) and (1008, 752).
constexpr int32_t kDesktopInset = 16;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kHeldSettingsMessage = 32;

// A colour key holds blue in bits 16 to 23, green in 8 to 15 and red in 0
// to 7. The file has no alpha: a colour read from it is opaque.
PixelColor colorFromKey(uint32_t value) {
  // For example 0xFF8000 gives blue 255, green 128 and red 0. Bits 24 to 31 of the key are
  // ignored.
  return PixelColor{(value >> 16) & 0xFFu, (value >> 8) & 0xFFu, value & 0xFFu, 255};
}

// The reverse of colorFromKey(), without the alpha. Bits 24 to 31 stay zero, so the key is never
// negative: blue 1, green 2, red 3 gives 0x010203, which is 66051.
int32_t keyFromColor(const PixelColor& color) {
  return int32_t((color.blue & 0xFFu) << 16 | (color.green & 0xFFu) << 8 | (color.red & 0xFFu));
}

// A printer's gamma key: "GammaR", "GammaG" or "GammaB" and its queue name.
IString gammaKey(const char* prefix, const PrinterInfo& printer) { return IString(prefix) + printer.queueName; }

IString historyKey(uint32_t position) { return IString("HistoryFile") + IString(position); }

// Within this bound a corner plus a size, and the width and height of the
// rectangle they give, stay within 32 bits.
int32_t bounded(int32_t value) {
  // Two values at the bound add up to 2147483646, one below the largest int32_t.
  constexpr int32_t kBound = (1 << 30) - 1;
  return std::clamp(value, -kBound, kBound);
}

}  // namespace

// The keys stand for x, y, width and height, in this order. If one of them is missing there is no
// rectangle at all, so the caller keeps its default whole. Stored values 100, 50, 640 and 480 give
// the corners (100, 50) and (740, 530).
std::optional<IRectangle> MainWindow::readRectangle(const IProfile& settings, const char* const (&keys)[4]) {
  for (const char* key : keys)
    if (!settings.containsKeyName(key)) return std::nullopt;
  const int32_t x = bounded(settings.integerWithKey(keys[0])), y = bounded(settings.integerWithKey(keys[1]));
  return IRectangle(x, y, x + bounded(settings.integerWithKey(keys[2])), y + bounded(settings.integerWithKey(keys[3])));
}

// Writes the size, not the far corner, in the key order readRectangle() expects; the two must
// change together.
void MainWindow::writeRectangle(IProfile& settings, const char* const (&keys)[4], const IRectangle& rect) {
  const int32_t values[] = {rect.minX(), rect.minY(), rect.width(), rect.height()};
  for (std::size_t i = 0; i < 4; ++i) settings.addOrReplaceElementWithKey(keys[i], values[i]);
}

void MainWindow::readSettings() {
  frames_.clear();
  const ISize desktop = panes_.desktopSize();
  // Set before the model is looked at, so that a window without a model, or without stored keys,
  // still has a rectangle.
  mainWindowRect_ = IRectangle(kDesktopInset, kDesktopInset, desktop.width() - kDesktopInset,
                               desktop.height() - kDesktopInset);
  if (!model_) return;
  IProfile settings = model_->openSettings();
  const auto has = [&settings](const IString& key) { return settings.containsKeyName(key); };
  const auto integer = [&settings](const IString& key) { return settings.integerWithKey(key); };

  if (has("SideFrameIn")) sideFrameIn_ = integer("SideFrameIn") != 0 ? 1 : 0;

  if (const std::optional<IRectangle> stored = readRectangle(settings, kMainWindowKeys)) mainWindowRect_ = *stored;

  // The defaults go in first, because stored() below returns nothing for a missing key and the
  // colour set here then stays.
  model_->setForeColor(colorFromKey(0));
  model_->setBackColor(colorFromKey(kWhite));
  model_->setThirdColor(colorFromKey(kWhite));
  // A colour missing from the file is written with its default at once.
  const auto stored = [&](const char* key, uint32_t fallback) -> std::optional<PixelColor> {
    if (has(key)) return colorFromKey(uint32_t(integer(key)));
    settings.addOrReplaceElementWithKey(key, int32_t(fallback));
    return std::nullopt;
  };
  if (const auto color = stored("ForeColor", 0)) model_->setForeColor(*color);
  if (const auto color = stored("BackColor", kWhite)) model_->setBackColor(*color);
  if (const auto color = stored("ThirdColor", kWhite)) model_->setThirdColor(*color);

  // A missing key leaves just its own default standing: gamma 1.0, offset -1, enabled. The three
  // values go to the model in one call.
  double gamma = 1.0;
  int32_t gammaOffset = -1, gammaEnable = 1;
  if (has("GammaOffset")) gammaOffset = integer("GammaOffset");
  if (has("GammaEnable")) gammaEnable = integer("GammaEnable");
  if (has("GammaValue")) gamma = BrushContainer::gammaFromBytes(settings.elementWithKey("GammaValue"));
  model_->setDisplayGamma(gamma, gammaOffset, gammaEnable);

  // The window's present font stands in for whatever the file lacks. Both program fonts share the
  // one size key and differ in name and outline.
  const IFont current = font();
  const int32_t fontSize = has("FontSize") ? integer("FontSize") : current.pointSize();
  programFont_ = std::make_unique<IFont>(has("FontName") ? settings.elementWithKey("FontName") : current.name(),
                                         fontSize);
  unicodeFont_ =
      std::make_unique<IFont>(has("UniFontName") ? settings.elementWithKey("UniFontName") : current.name(), fontSize);
  unicodeFont_->setOutline(true);

  printOrientation_ = has("PrintOrientation") ? uint8_t(integer("PrintOrientation")) : 0;
  marginTop_ = has("PrintMarginT") ? integer("PrintMarginT") : 10;
  marginBottom_ = has("PrintMarginB") ? integer("PrintMarginB") : 10;
  marginLeft_ = has("PrintMarginL") ? integer("PrintMarginL") : 10;
  marginRight_ = has("PrintMarginR") ? integer("PrintMarginR") : 10;

  // The list is oldest first; a path read twice keeps its first place.
  for (uint32_t n = 0; n < History::kSize && has(historyKey(n)); ++n) {
    const IString path = settings.elementWithKey(historyKey(n));
    bool known = false;
    // Compared with the entries taken so far: stored paths A, B, A leave the list A, B.
    for (uint32_t i = 0; i < history_.count(); ++i) known = known || history_.entry(i) == path;
    if (!known) history_.add(path);
  }
  appendHistoryItems();

  if (has("ComboCheck")) model_->setComboCheck(integer("ComboCheck") != 0 ? 1 : 0);
  else model_->setComboCheck(1);
  // Without its key smooth scrolling is off, whereas the combo check above and snapping below
  // default to on.
  ImageFrame::setSmoothScroll(has("SmoothScroll") && integer("SmoothScroll") != 0);
  if (has("ToolBarStatus")) toolBarStatus_ = integer("ToolBarStatus") != 0 ? 1 : 0;

  const bool snap = has("SnapCheck") ? integer("SnapCheck") != 0 : true;
  ImageFrame::setSnap(snap, has("SnapAmount") ? uint32_t(integer("SnapAmount")) : 5);
}

void MainWindow::loadPrinterInfo() {
  const IExceptionLocation location = ILOCATION(kUnit, "MainWindow::loadPrinterInfo()");
  // Without an application model there is no settings file: every slider
  // value is then unset.
  std::optional<IProfile> settings;
  // Kept open for the whole function, as the slider values are looked up queue by queue in the
  // loop below.
  if (model_) settings.emplace(model_->openSettings());
  const auto failed = [&](uint32_t code) {
    throwMessage<IAccessError>(kApiErrorMessage, location, {"SplEnumQueue", IString(code)});
  };
  uint32_t returned = 0, total = 0, needed = 0;
  // The first call passes no buffer and only asks for the size. Success at this point means there
  // is nothing to list; the two codes let through below are the expected answer, with the size in
  // `needed`.
  uint32_t rc = SplEnumQueue(nullptr, 3, nullptr, 0, &returned, &total, &needed, nullptr);
  if (rc == 0) return;
  if (rc != ERROR_MORE_DATA && rc != NERR_BufTooSmall) failed(rc);
  // The deleter frees the block however the function is left, also when failed() throws.
  const std::unique_ptr<void, void (*)(void*)> buffer(allocMem(needed, false), [](void* p) { DosFreeMem(p); });
  // The queues can change between the two calls. If they outgrow the buffer, this call fails and
  // the error is thrown, not retried.
  rc = SplEnumQueue(nullptr, 3, buffer.get(), needed, &returned, &total, &needed, nullptr);
  if (rc != 0) failed(rc);
  try {
    const auto* queues = static_cast<const PRQINFO3*>(buffer.get());
    for (uint32_t i = 0; i < returned; ++i) {
      const PRQINFO3& queue = queues[i];
      const IString name(queue.pszName);
      // -1 marks a slider without a stored value. writeSettings() stores the number as it stands,
      // so an untouched -1 is read back as unset.
      auto slider = [&](const char* prefix) {
        const IString key = IString(prefix) + name;
        return settings && settings->containsKeyName(key) ? settings->integerWithKey(key) : -1;
      };
      // The first 32-bit field of a job-properties block is its length.
      void* copy = nullptr;
      // The enumeration buffer is freed on return, so the printer entry needs a block of its own.
      // A queue without driver data gets null.
      if (queue.pDriverData) {
        copy = allocMem(queue.pDriverData->cb, false);
        std::memcpy(copy, queue.pDriverData, queue.pDriverData->cb);
      }
      printers_.push_back(
          std::make_unique<PrinterInfo>(name, copy, slider("GammaR"), slider("GammaG"), slider("GammaB")));
    }
  } catch (IException& e) {
    // The bare throw passes on the same exception with this location added. Printers already in
    // the list stay there.
    e.addLocation(location);
    throw;
  }
}

// Releases both fonts on either path, with or without a model, so neither may be used after this
// call.
void MainWindow::writeSettings() {
  if (!model_) {
    programFont_.reset();
    unicodeFont_.reset();
    return;
  }
  IProfile settings = model_->openSettings();
  settings.addOrReplaceElementWithKey("ForeColor", keyFromColor(model_->foreColor()));
  settings.addOrReplaceElementWithKey("BackColor", keyFromColor(model_->backColor()));
  settings.addOrReplaceElementWithKey("ThirdColor", keyFromColor(model_->thirdColor()));
  IString queues;
  for (const std::unique_ptr<PrinterInfo>& printer : printers_) {
    settings.addOrReplaceElementWithKey(gammaKey("GammaR", *printer), printer->sliderRed);
    settings.addOrReplaceElementWithKey(gammaKey("GammaG", *printer), printer->sliderGreen);
    settings.addOrReplaceElementWithKey(gammaKey("GammaB", *printer), printer->sliderBlue);
    // A space follows each name, the last one too: queues P1 and P2 give "P1 P2 ".
    queues += printer->queueName + " ";
  }
  settings.addOrReplaceElementWithKey("PrinterList", queues);
  settings.addOrReplaceElementWithKey("GammaOffset", model_->gammaOffset());
  settings.addOrReplaceElementWithKey("GammaEnable", model_->gammaEnable());
  // Stored in the byte form that gammaFromBytes() turns back in readSettings(), with the length
  // passed explicitly.
  const IString gamma = BrushContainer::gammaBytes(model_->displayGamma());
  settings.addOrReplaceElementWithKey("GammaValue", gamma.c_str(), gamma.length());
  settings.addOrReplaceElementWithKey("PrintOrientation", int32_t(printOrientation_));
  settings.addOrReplaceElementWithKey("PrintMarginT", marginTop_);
  settings.addOrReplaceElementWithKey("PrintMarginB", marginBottom_);
  settings.addOrReplaceElementWithKey("PrintMarginL", marginLeft_);
  settings.addOrReplaceElementWithKey("PrintMarginR", marginRight_);
  // Numbered from 0 without a gap, because readSettings() stops at the first missing number.
  for (uint32_t n = 0; n < history_.count(); ++n) settings.addOrReplaceElementWithKey(historyKey(n), history_.entry(n));
  // Keys beyond the list would join it at the next start once the gap
  // before them is filled, as entries the user no longer has.
  for (uint32_t n = history_.count(); n < History::kSize; ++n)
    if (settings.containsKeyName(historyKey(n))) settings.deleteElementWithKey(historyKey(n));
  // Written only while sideFrameIn_ is 0; otherwise the rectangle already in the file is left as
  // it was.
  if (sideFrameIn_ == 0) writeRectangle(settings, kSideFrameKeys, sideFrameRect_);
  writeRectangle(settings, kMainWindowKeys, mainWindowRect_);
  settings.addOrReplaceElementWithKey("ToolBarStatus", toolBarStatus_);
  programFont_.reset();
  unicodeFont_.reset();
}

void MainWindow::tellHeldSettings() {
  int error = 0;
  // The model is tested first because the file name comes from it. `error` is used only after
  // heldInMemory() has returned true, as the system's text for the reason.
  if (!model_ || !IProfile::heldInMemory(model_->settingsFile(), &error)) return;
  showMessageWithTexts(kHeldSettingsMessage, {model_->settingsFile().c_str(), std::strerror(error)},
                       IMessageBox::okButton | IMessageBox::warningIcon);
}

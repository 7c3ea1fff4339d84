#include "tools/FillTool.h"

#include <system_error>

#include "app/AppModel.h"
#include "imagestore/PixelPainter.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/ui/GuiThread.h"
#include "tools/ToolSettings.h"

namespace {

constexpr const char* kDrawTypeKey = "Fill_DrawType";

}  // namespace

FillToolProp::FillToolProp(IWindow* owner, Tool* tool)
    : ToolProp(kPanelId, owner, tool),
      drawTypeList(client, static_cast<FillTool&>(*tool).drawType),
      fillTool_(static_cast<FillTool&>(*tool)),
      selectHandler_(this) {
  selectHandler_.handleEventsFor(&drawTypeList);
}

FillToolProp::~FillToolProp() { selectHandler_.stopHandlingEventsFor(&drawTypeList); }

bool FillToolProp::selected(IControlEvent& event) {
  if (event.controlId() != DrawTypeList::kId) return false;
  fillTool_.drawType = drawTypeList.drawType();
  return true;
}

FillTool::FillTool() : Tool(kId, kPointer) {
  ToolSettings settings;
  drawType = uint8_t(settings.take(kDrawTypeKey, int8_t(drawType)));
}

FillTool::~FillTool() {
  // The worker calls this tool until its last step, and its window calls
  // wait for the main thread.
  serveUntil([this] { return !isFilling(); });
  if (worker_.joinable()) worker_.join();
  ToolSettings::writeAtExit([this](ToolSettings& settings) { settings.put(kDrawTypeKey, int8_t(drawType)); });
}

void FillTool::openToolProp(IWindow* owner, bool show) { openPanel<FillToolProp>(owner, show); }

int32_t FillTool::buttonUp(const FixedLocation&, Picture& picture) {
  // A second start of the running worker would end the program; until the
  // fill has disabled the main window a release can still arrive.
  if (picture.maskMode() || isFilling()) return 0;
  // The last fill has ended; its thread has at most its return left.
  if (worker_.joinable()) worker_.join();
  target = &picture;
  colour_ = theAppModel ? theAppModel->foreColor() : PixelColor{};
  colour_.alpha = picture.maxValue();
  mode_ = drawType;
  filling_.store(true, std::memory_order_relaxed);
  picture.jobThreadStarted();
  try {
    worker_ = std::thread([this] { fill(); });
  } catch (const std::system_error& error) {
    picture.jobThreadEnded();
    filling_.store(false, std::memory_order_relaxed);
    IAccessError failure(error.what(), uint32_t(error.code().value()), IException::recoverable);
    failure.addLocation(ILOCATION("FillTool", "FillTool::buttonUp(const FixedLocation&,Picture&)"));
    throw failure;
  }
  return 0;
}

void FillTool::fillArea(PixelPainter& painter, const PixelColor& colour, uint8_t mode, uint32_t strength) {
  const ISize size = painter.paintSize();
  for (int32_t y = size.height() - 1; y >= 0; --y)
    for (int32_t x = size.width() - 1; x >= 0; --x) painter.paintPixel(IPoint(x, y), colour, mode, strength);
}

void FillTool::fill() {
  Picture& picture = *target;
  runToolWorker(picture, ILOCATION("FillTool", "FillTool::fill()"), [&] {
    picture.notify(NotifyDisable);
    // The picture cleared its coverage plane at the press: every pixel
    // takes the colour at full coverage.
    fillArea(picture, colour_, mode_, picture.maxValue());
    picture.refreshAll(nullptr);
    picture.notify(NotifyEnable);
  });
  // The picture may go from here on.
  picture.jobThreadEnded();
  filling_.store(false, std::memory_order_release);
}

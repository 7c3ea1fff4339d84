/*
 * Builds one set of controls for every gradient and shape panel, then hides those the given panel
 * id has no use for. The constructor copies the tool's fields into the controls and attaches the
 * handlers; from then on selected and edit copy each change back into the tool. The panel keeps a
 * reference to the tool, so the tool must outlive it.
 */
#include "tools/GradationProp.h"

#include <initializer_list>

#include "platform/base/IResourceLibrary.h"
#include "tools/GradationTool.h"

namespace {

struct HiddenControls {
  uint32_t panelId;
  std::initializer_list<uint32_t> ids;
};

// Each row must hide either the range box or the fill box, since both sit at the same place. The
// ids must be ones control() knows, because the constructor uses its answer without a null test. A
// panel id without a row hides nothing.
const HiddenControls kHidden[] = {
    {HorizontalGrad::kPanelId, {GradationProp::kFillId, GradationProp::kOutLineId, GradationProp::kOutLineWidthId}},
    {RectGrad::kPanelId, {GradationProp::kAntiAliasId, GradationProp::kFillId}},
    {CircleGrad::kPanelId, {GradationProp::kFillId}},
    {RectArea::kPanelId, {GradationProp::kAntiAliasId, GradationProp::kFillOutRangeId}},
    {CircleArea::kPanelId, {GradationProp::kFillOutRangeId}},
};

}  // namespace

GradationProp::GradationProp(uint32_t panelId, IWindow* owner, GradationTool* tool)
    : ToolProp(panelId, owner, tool),
      antiAliasBox(kAntiAliasId, client, client, placedRect(10, 100, 160, 20)),
      fillOutRangeBox(kFillOutRangeId, client, client, placedRect(10, 70, 160, 20)),
      // At the place of the range box: a panel shows at most one of them.
      fillBox(kFillId, client, client, placedRect(10, 70, 160, 20)),
      outLineBox(kOutLineId, client, client, placedRect(10, 40, 160, 20)),
      outLineWidthField(kOutLineWidthId, client, client, placedRect(180, 40, 110, 20)),
      drawTypeList(client, tool->drawType),
      tool_(*tool),
      selectHandler_(this),
      editHandler_(this) {
  const IResourceLibrary& texts = userResourceLibrary();
  // The only box whose text has an id of its own; the others load theirs by control id.
  antiAliasBox.setText(texts.loadString(kAntiAliasText));
  fillOutRangeBox.setText(texts.loadString(kFillOutRangeId));
  fillBox.setText(texts.loadString(kFillId));
  outLineBox.setText(texts.loadString(kOutLineId));
  antiAliasBox.select(tool->antiAlias != 0);
  fillOutRangeBox.select(tool->fillOutRange != 0);
  fillBox.select(tool->fill != 0);
  outLineBox.select(tool->outLine != 0);
  // The limits go in before the value, so that spinTo works against 1 to 100.
  outLineWidthField.setRange(1, 100);
  outLineWidthField.spinTo(tool->outLineWidth);
  // Attached after the initial values are set, so filling the controls does not call back into the
  // tool. The casts give the list one element type.
  for (IWindow* box : {static_cast<IWindow*>(&antiAliasBox), static_cast<IWindow*>(&fillOutRangeBox),
                       static_cast<IWindow*>(&fillBox), static_cast<IWindow*>(&outLineBox),
                       static_cast<IWindow*>(&drawTypeList)})
    selectHandler_.handleEventsFor(box);
  editHandler_.handleEventsFor(&outLineWidthField);
  for (const HiddenControls& panel : kHidden)
    if (panel.panelId == panelId)
      for (uint32_t id : panel.ids) control(id)->hide();
}

GradationProp::~GradationProp() {
  // Members are destroyed in reverse order, the handlers before the controls, so the controls must
  // let go of them here.
  editHandler_.stopHandlingEventsFor(&outLineWidthField);
  for (IWindow* box : {static_cast<IWindow*>(&antiAliasBox), static_cast<IWindow*>(&fillOutRangeBox),
                       static_cast<IWindow*>(&fillBox), static_cast<IWindow*>(&outLineBox),
                       static_cast<IWindow*>(&drawTypeList)})
    selectHandler_.stopHandlingEventsFor(box);
}

IWindow* GradationProp::control(uint32_t id) {
  // The list's label is a window of its own and needs its own entry to be found by id.
  IWindow* const controls[] = {&antiAliasBox,       &fillOutRangeBox, &fillBox,     &outLineBox,
                               &outLineWidthField, &drawTypeList.label, &drawTypeList};
  for (IWindow* window : controls)
    if (window->id() == id) return window;
  return nullptr;
}

bool GradationProp::selected(IControlEvent& event) {
  // Stores exactly 1 or 0 and answers true, so each case can return its result as handled.
  const auto take = [](const ICheckBox& box, int32_t& field) {
    field = box.isSelected() ? 1 : 0;
    return true;
  };
  switch (event.controlId()) {
    case DrawTypeList::kId:
      // Without this test drawType() would answer 0 for no selection and overwrite the tool's mode
      // with normal.
      if (drawTypeList.selection() < 0) return false;
      tool_.drawType = drawTypeList.drawType();
      return true;
    case kAntiAliasId:
      return take(antiAliasBox, tool_.antiAlias);
    case kFillOutRangeId:
      return take(fillOutRangeBox, tool_.fillOutRange);
    case kFillId:
      return take(fillBox, tool_.fill);
    case kOutLineId:
      return take(outLineBox, tool_.outLine);
    default:
      return false;
  }
}

bool GradationProp::edit(IControlEvent& event) {
  if (event.controlId() == kOutLineWidthId) tool_.outLineWidth = outLineWidthField.value();
  return false;
}

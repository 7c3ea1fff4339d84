/*
 * Builds the option panels of the brush tools and carries each change of a control straight into
 * the tool's fields, so the next dab or stroke step works with the new value. The constructors go
 * the other way once: they set the controls from the tool and then attach the handlers. After
 * that, takeSlider stores the percentages, selected stores the pressure option and the draw type,
 * and the blend panel's edit stores its radius. The panels hold a reference to the tool, not a
 * copy of its settings, so the tool must outlive them.
 */
#include "tools/PenToolProp.h"

#include "imagestore/Vore.h"
#include "platform/base/IResourceLibrary.h"
#include "tools/BlendTool.h"

namespace {

IString resourceText(uint32_t id) { return userResourceLibrary().loadString(id); }

// The radio buttons' texts: no pressure, pressure chooses the size, and
// pressure scales the coverage.
constexpr uint32_t kPressNoneText = 6677;
constexpr uint32_t kPressSizeText = 6678;
constexpr uint32_t kPressOpacityText = 6676;

// Each slider has 11 ticks 10 pixels apart: its arm offset runs 0 to 100.
constexpr uint32_t kSliderTicks = 11;
constexpr uint32_t kTickSpacing = 10;

// All three radio buttons are given this one rectangle; nothing here sets separate positions for
// them.
constexpr IRectangle kRadioSize = placedRect(0, 0, 60, 20);

}  // namespace

PenToolProp::PenToolProp(IWindow* owner, PenTool* tool, uint32_t panelId)
    : ToolProp(panelId, owner, tool),
      pressureGroup(kPressureGroupId, client, client, placedRect(10, 120, 240, 50)),
      pressNone(kPressNoneId, &pressureGroup, client, kRadioSize),
      pressSize(kPressSizeId, &pressureGroup, client, kRadioSize),
      pressOpacity(kPressOpacityId, &pressureGroup, client, kRadioSize),
      transparencyLabel(kTransparencyLabelId, client, client, placedRect(10, 94, 60, 20)),
      transparencySlider(kTransparencyId, client, client, placedRect(80, 90, 160, 30), kSliderTicks, kTickSpacing),
      transparencyValue(kTransparencyValueId, client, client, placedRect(240, 94, 30, 20)),
      intervalLabel(kIntervalLabelId, client, client, placedRect(10, 64, 60, 30)),
      intervalSlider(kIntervalId, client, client, placedRect(80, 60, 160, 30), kSliderTicks, kTickSpacing),
      intervalValue(kIntervalValueId, client, client, placedRect(240, 64, 30, 30)),
      drawTypeList(client, tool->drawType),
      penTool_(*tool),
      armHandler_(this),
      editHandler_(this),
      selectHandler_(this) {
  pressureGroup.setMargin(ISize(10, 0));
  pressureGroup.setText(resourceText(kPressureGroupId));
  for (IStaticText* label : {&transparencyLabel, &intervalLabel}) {
    label->setBackgroundColor(kPaleGrey);
    // A label's control id doubles as the id of its string, while the radio buttons take theirs
    // from separate constants.
    label->setText(resourceText(label->id()));
  }
  intervalSlider.setBackgroundColor(kPaleGrey);
  transparencySlider.setBackgroundColor(kPaleGrey);

  // The settings hold both within the sliders' range.
  intervalSlider.moveArmToPixel(uint32_t(tool->drawInterval));
  // One arm pixel is one percent: an interval of 20 puts the arm at pixel 20 and shows 20 beside
  // it.
  intervalValue.setText(IString(tool->drawInterval));
  transparencySlider.moveArmToPixel(uint32_t(tool->transparency));
  transparencyValue.setText(IString(tool->transparency));

  pressNone.setText(resourceText(kPressNoneText));
  pressSize.setText(resourceText(kPressSizeText));
  pressOpacity.setText(resourceText(kPressOpacityText));
  // An option above 2 selects none.
  IRadioButton* const radios[] = {&pressNone, &pressSize, &pressOpacity};
  // The option is used as an index, so the array must keep the order of kPressNone, kPressSize and
  // kPressOpacity (0, 1, 2). The test is needed because readSettings keeps any stored 8-bit value:
  // a 7 would index past the array.
  if (tool->pressOption <= PenTool::kPressOpacity) radios[tool->pressOption]->select();

  for (ISlider* slider : {&intervalSlider, &transparencySlider}) {
    armHandler_.handleEventsFor(slider);
    editHandler_.handleEventsFor(slider);
  }
  selectHandler_.handleEventsFor(&drawTypeList);
  for (IRadioButton* radio : radios) selectHandler_.handleEventsFor(radio);
}

PenToolProp::~PenToolProp() {
  // The handlers are detached in the reverse order of the constructor, in the body, while the
  // controls and handlers still exist as members.
  for (IRadioButton* radio : {&pressNone, &pressSize, &pressOpacity}) selectHandler_.stopHandlingEventsFor(radio);
  selectHandler_.stopHandlingEventsFor(&drawTypeList);
  for (ISlider* slider : {&intervalSlider, &transparencySlider}) {
    editHandler_.stopHandlingEventsFor(slider);
    armHandler_.stopHandlingEventsFor(slider);
  }
}

// Reads the arm of the slider that the event names and stores its pixel offset unconverted: an arm
// at 35 means 35 percent. An interval of 0 can be stored, as spacingFor raises the distance to one
// pixel. For another control's id it answers false and changes nothing.
bool PenToolProp::takeSlider(IControlEvent& event) {
  const bool interval = event.controlId() == kIntervalId;
  if (!interval && event.controlId() != kTransparencyId) return false;
  int32_t& field = interval ? penTool_.drawInterval : penTool_.transparency;
  field = int32_t((interval ? intervalSlider : transparencySlider).armPixelOffset());
  (interval ? intervalValue : transparencyValue).setText(IString(field));
  return true;
}

bool PenToolProp::selected(IControlEvent& event) {
  switch (event.controlId()) {
    // The event only tells which control changed; the mode itself is read back from the list.
    case DrawTypeList::kId: penTool_.drawType = drawTypeList.drawType(); return true;
    case kPressNoneId: penTool_.pressOption = PenTool::kPressNone; return true;
    case kPressSizeId: penTool_.pressOption = PenTool::kPressSize; return true;
    case kPressOpacityId: penTool_.pressOption = PenTool::kPressOpacity; return true;
    default: return false;
  }
}

// Finds a control of this base panel by its id, or gives null. The panel keeps ownership of the
// window returned. A control added to the panel must be listed here too, or hideControls cannot
// reach it.
IWindow* PenToolProp::control(uint32_t id) {
  IWindow* const controls[] = {&pressureGroup,     &pressNone,     &pressSize,          &pressOpacity,
                               &transparencyLabel, &transparencySlider, &transparencyValue, &intervalLabel,
                               &intervalSlider,    &intervalValue, &drawTypeList.label, &drawTypeList};
  for (IWindow* window : controls)
    if (window->id() == id) return window;
  return nullptr;
}

// Ids that control does not know are skipped. A hidden control still exists and keeps its
// handlers.
void PenToolProp::hideControls(std::initializer_list<uint32_t> ids) {
  for (uint32_t id : ids)
    if (IWindow* window = control(id)) window->hide();
}

// Both casts are unchecked, so the tool passed in must really be a BlendTool.
BlendToolProp::BlendToolProp(IWindow* owner, Tool* tool)
    : PenToolProp(owner, static_cast<PenTool*>(tool), kPanelId),
      radiusLabel(kRadiusLabelId, client, client, placedRect(10, 40, 60, 20)),
      radiusField(kRadiusId, client, client, placedRect(80, 40, 90, 20)),
      blendTool_(static_cast<BlendTool&>(*tool)),
      blendEditHandler_(this) {
  radiusLabel.setBackgroundColor(kPaleGrey);
  radiusLabel.setText(resourceText(kRadiusLabelId));
  radiusField.setRange(0, BlendTool::kMaxRadius);
  radiusField.spinTo(blendTool_.radius);
  blendEditHandler_.handleEventsFor(&radiusField);
}

// This runs before the base destructor, while the radius field still exists.
BlendToolProp::~BlendToolProp() { blendEditHandler_.stopHandlingEventsFor(&radiusField); }

bool BlendToolProp::edit(IControlEvent& event) {
  if (event.controlId() != kRadiusId) return false;
  // While the field holds no number of the range (on the way to one, or
  // beyond it) the radius stays the last one typed.
  if (radiusField.isValid()) blendTool_.radius = radiusField.value();
  // The event counts as handled even when the radius was left as it was.
  return true;
}

#pragma once
// The panels of the pen tools: a pressure-option group of three radio
// buttons, the transparency and interval sliders (the arm's pixel offset,
// 0 to 100, is the value) with their numbers, and the draw-type list.
// Every control writes straight into its tool's field, which the next dab
// uses; there is no OK or Cancel. A panel shows the fields as they are
// when it is built and is not refreshed when they change elsewhere.
//
// Each pen tool's panel is a PenToolProp of its own resource id (the
// frame's title) that hides the controls the tool does without; the blend
// tool's adds its radius.
//
// Threads: main thread only.
#include <cstdint>
#include <initializer_list>

#include "imagestore/Handlers.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/IRadioButton.h"
#include "platform/ui/ISetCanvas.h"
#include "platform/ui/ISlider.h"
#include "platform/ui/IStaticText.h"
#include "tools/DrawTypeList.h"
#include "tools/PenTool.h"
#include "tools/ToolProp.h"

class BlendTool;
class BlendToolProp;
class PenToolProp;

using PenToolSliderArmHandler = SliderMonitor<PenToolProp>;
using PenToolEditHandler = EditHandler<PenToolProp>;
using PenToolSelectHandler = SelectHandler<PenToolProp>;
using BlendEditHandler = EditHandler<BlendToolProp>;

class PenToolProp : public ToolProp {
public:
  static constexpr uint32_t kPressureGroupId = 4777;
  // The radio buttons of pressOption 0, 1 and 2.
  static constexpr uint32_t kPressNoneId = 4778;
  static constexpr uint32_t kPressSizeId = 4779;
  static constexpr uint32_t kPressOpacityId = 4780;
  static constexpr uint32_t kTransparencyLabelId = 4774;
  static constexpr uint32_t kTransparencyId = 4775;
  static constexpr uint32_t kTransparencyValueId = 4776;
  static constexpr uint32_t kIntervalLabelId = 4771;
  static constexpr uint32_t kIntervalId = 4772;
  static constexpr uint32_t kIntervalValueId = 4773;

  PenToolProp(IWindow* owner, PenTool* tool, uint32_t panelId);
  ~PenToolProp() override;

  // What the handlers call, each answering whether the control was one of
  // its own. moving and edit: for a slider, its field := the arm's pixel
  // offset, shown in its number. selected: for the list, drawType := the
  // item's mode; for a radio button, pressOption := its option.
  bool moving(IControlEvent& event) { return takeSlider(event); }
  bool edit(IControlEvent& event) { return takeSlider(event); }
  bool selected(IControlEvent& event);

  // The panel's control of `id`; null for none.
  IWindow* control(uint32_t id);

  ISetCanvas pressureGroup;
  IRadioButton pressNone;
  IRadioButton pressSize;
  IRadioButton pressOpacity;
  IStaticText transparencyLabel;
  ISlider transparencySlider;
  IStaticText transparencyValue;
  IStaticText intervalLabel;
  ISlider intervalSlider;
  IStaticText intervalValue;
  DrawTypeList drawTypeList;

protected:
  // Hides the controls a tool's panel does without.
  void hideControls(std::initializer_list<uint32_t> ids);

  PenTool& penTool_;

private:
  bool takeSlider(IControlEvent& event);

  PenToolSliderArmHandler armHandler_;
  PenToolEditHandler editHandler_;
  PenToolSelectHandler selectHandler_;
};

// A pen tool's panel: its resource id and the controls it hides.
template <uint32_t PanelId, uint32_t... Hidden>
class PenToolPanel : public PenToolProp {
public:
  static constexpr uint32_t kPanelId = PanelId;
  PenToolPanel(IWindow* owner, Tool* tool) : PenToolProp(owner, static_cast<PenTool*>(tool), PanelId) {
    hideControls({Hidden...});
  }
};

using BrushToolProp = PenToolPanel<4736>;
using PencilToolProp = PenToolPanel<4737, PenToolProp::kPressureGroupId, PenToolProp::kPressNoneId,
                                    PenToolProp::kPressSizeId, PenToolProp::kPressOpacityId>;
// The air brush's pressure does not choose the size.
using AirBrushToolProp = PenToolPanel<4738, PenToolProp::kPressSizeId>;
using LineDrawToolProp = PenToolPanel<4739, PenToolProp::kPressureGroupId, PenToolProp::kPressNoneId,
                                      PenToolProp::kPressSizeId, PenToolProp::kPressOpacityId>;
using EraserToolProp = PenToolPanel<4740>;
// Only the interval is the smudge tool's to choose.
using SmudgeToolProp =
    PenToolPanel<4742, PenToolProp::kPressureGroupId, PenToolProp::kPressNoneId, PenToolProp::kPressSizeId,
                 PenToolProp::kPressOpacityId, PenToolProp::kTransparencyLabelId, PenToolProp::kTransparencyId,
                 PenToolProp::kTransparencyValueId, DrawTypeList::kLabelId, DrawTypeList::kId>;
using DuplicateToolProp = PenToolPanel<4743>;

// The blend tool's panel, with the radius of its averaging square.
class BlendToolProp : public PenToolProp {
public:
  static constexpr uint32_t kPanelId = 4741;
  static constexpr uint32_t kRadiusLabelId = 4874;
  static constexpr uint32_t kRadiusId = 4875;

  BlendToolProp(IWindow* owner, Tool* tool);
  ~BlendToolProp() override;

  // What its handler calls: for the spin button, the tool's radius := its
  // value (always within 0 to 10); handled. Any other control: not
  // handled. The sliders' edits go to PenToolProp::edit.
  bool edit(IControlEvent& event);

  IStaticText radiusLabel;
  INumericSpinButton radiusField;

private:
  BlendTool& blendTool_;
  BlendEditHandler blendEditHandler_;
};

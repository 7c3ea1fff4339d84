#pragma once
// The panel of the gradient and shape tools: check boxes for anti-aliasing,
// painting outside the gradient's range, filling and the outline, the
// outline's width (1 to 100) and the draw-type list. Every control writes
// straight into its tool's field, which the next render takes. Each tool's
// panel is built from its own resource id (the frame's title) and hides the
// controls its tool does without.
//
// Threads: main thread only.
#include <cstdint>

#include "imagestore/Handlers.h"
#include "platform/ui/ICheckBox.h"
#include "platform/ui/INumericSpinButton.h"
#include "tools/DrawTypeList.h"
#include "tools/ToolProp.h"

class GradationProp;
class GradationTool;

using GradationSelectHandler = SelectHandler<GradationProp>;
using GradationEditHandler = EditHandler<GradationProp>;

class GradationProp : public ToolProp {
public:
  static constexpr uint32_t kAntiAliasId = 4770;
  static constexpr uint32_t kAntiAliasText = 4870;
  static constexpr uint32_t kFillOutRangeId = 4812;
  static constexpr uint32_t kFillId = 4813;
  static constexpr uint32_t kOutLineId = 4814;
  static constexpr uint32_t kOutLineWidthId = 4815;

  // `panelId`, 4746 to 4750, chooses the controls that are hidden.
  GradationProp(uint32_t panelId, IWindow* owner, GradationTool* tool);
  ~GradationProp() override;

  // What the handlers call. selected: a check box sets its field to 1 or
  // 0, the list sets the draw type (nothing without a selected item, and
  // then not handled); handled. edit: the spin button sets the outline
  // width; never handled, so the field goes on with its default processing.
  // Any other control: not handled.
  bool selected(IControlEvent& event);
  bool edit(IControlEvent& event);

  // The panel's control of `id`; null for none.
  IWindow* control(uint32_t id);

  ICheckBox antiAliasBox;
  ICheckBox fillOutRangeBox;
  ICheckBox fillBox;
  ICheckBox outLineBox;
  INumericSpinButton outLineWidthField;
  DrawTypeList drawTypeList;

private:
  GradationTool& tool_;
  GradationSelectHandler selectHandler_;
  GradationEditHandler editHandler_;
};

#pragma once
// The five colour-adjustment dialogs: saturation, brightness, contrast, hue
// and gamma. Each gives its frame id, the maps between the slider's
// positions 0 to 200 and its values, the preview's per-pixel adjustment
// (Pass) and the job its value becomes after OK (jobFor). The main window
// opens them with ask (AdjustmentDialog.h) and starts the job it returns.
#include <cstdint>
#include <memory>

#include "dialogs/AdjustmentDialog.h"
#include "platform/ui/INumericSpinButton.h"
#include "platform/ui/ITextSpinButton.h"

class LookupTable;
class Picture;
class SheetJob;

// The maps of the three percent dialogs: position p is the value p - 100.
struct PercentScale {
  static constexpr int32_t kLowest = -100;
  static constexpr int32_t kHighest = 100;
  static int32_t valueAt(uint32_t position) { return static_cast<int32_t>(position) - 100; }
  static uint32_t positionOf(int32_t value) { return static_cast<uint32_t>(value + 100); }
};

class SaturationChangeDialog : public AdjustmentDialog<SaturationChangeDialog, INumericSpinButton, int32_t>,
                               public PercentScale {
public:
  static constexpr uint32_t kFrameId = 4371;
  SaturationChangeDialog(IWindow* owner, Picture* picture) : AdjustmentDialog(owner, picture) { open(this); }
  // Saturation moved toward 1 (k above 0) or 0 (below); grey stays grey.
  struct Pass {
    Pass(int32_t percent, LookupTable&) : percent_(percent) {}
    uint32_t operator()(uint32_t word) const;
    int32_t percent_;
  };
  static std::unique_ptr<SheetJob> jobFor(Picture* picture, int32_t percent);
};

class BrightnessChangeDialog : public AdjustmentDialog<BrightnessChangeDialog, INumericSpinButton, int32_t>,
                               public PercentScale {
public:
  static constexpr uint32_t kFrameId = 4370;
  BrightnessChangeDialog(IWindow* owner, Picture* picture) : AdjustmentDialog(owner, picture) { open(this); }
  // The HSV value moved by k percent of 255.
  struct Pass {
    Pass(int32_t percent, LookupTable&) : percent_(percent) {}
    uint32_t operator()(uint32_t word) const;
    int32_t percent_;
  };
  static std::unique_ptr<SheetJob> jobFor(Picture* picture, int32_t percent);
};

class ContrastChangeDialog : public AdjustmentDialog<ContrastChangeDialog, INumericSpinButton, int32_t>,
                             public PercentScale {
public:
  static constexpr uint32_t kFrameId = 4369;
  ContrastChangeDialog(IWindow* owner, Picture* picture) : AdjustmentDialog(owner, picture) { open(this); }
  // The HSV value spread about 127.5 by the tangent of 0 to 90 degrees.
  struct Pass {
    Pass(int32_t amount, LookupTable&) : amount_(amount) {}
    uint32_t operator()(uint32_t word) const;
    int32_t amount_;
  };
  static std::unique_ptr<SheetJob> jobFor(Picture* picture, int32_t amount);
};

class HueChangeDialog : public AdjustmentDialog<HueChangeDialog, INumericSpinButton, int32_t> {
public:
  static constexpr uint32_t kFrameId = 4368;
  static constexpr int32_t kLowest = -180;
  static constexpr int32_t kHighest = 180;
  HueChangeDialog(IWindow* owner, Picture* picture) : AdjustmentDialog(owner, picture) { open(this); }
  // About 1.8 degrees a position, in integer arithmetic truncated toward
  // zero both ways.
  static int32_t valueAt(uint32_t position) { return (static_cast<int32_t>(position) - 100) * 180 / 100; }
  static uint32_t positionOf(int32_t degrees) { return static_cast<uint32_t>(degrees * 100 / 180 + 100); }
  // The hue turned by the degrees, converted to radians once a pass.
  struct Pass {
    Pass(int32_t degrees, LookupTable&);
    uint32_t operator()(uint32_t word) const;
    double radians_;
  };
  static std::unique_ptr<SheetJob> jobFor(Picture* picture, int32_t degrees);
};

class GammaDialog : public AdjustmentDialog<GammaDialog, ITextSpinButton, double> {
public:
  static constexpr uint32_t kFrameId = 4355;
  static constexpr double kLowest = 0.5;
  static constexpr double kHighest = 2.0;
  GammaDialog(IWindow* owner, Picture* picture) : AdjustmentDialog(owner, picture) { open(this); }
  // Position 100 is 1.0; above it 1 + d / 100, below it 1 / (1 - d / 100),
  // d the distance from 100: 0.50 at 0, 2.00 at 200.
  static double valueAt(uint32_t position);
  static uint32_t positionOf(double exponent);
  // Red, green and blue through the dialog's table, filled for the
  // exponent when the pass is built.
  struct Pass {
    Pass(double exponent, LookupTable& table);
    uint32_t operator()(uint32_t word) const;
    const LookupTable& table_;
  };
  static std::unique_ptr<SheetJob> jobFor(Picture* picture, double exponent);
};

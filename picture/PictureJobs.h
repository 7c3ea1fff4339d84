#pragma once
// The job of every picture command. Each holds copies of its command's
// arguments and calls the matching operation of Picture; its execute (or,
// for a sheet job, executeOn) is defined in the unit of that operation.
// kOwnThread tells whether the command starts it on a thread of its own
// (launchJob does what it says).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "imagestore/LookupTable.h"
#include "imagestore/PixelColor.h"
#include "picture/PictureJob.h"
#include "picture/PrinterInterface.h"
#include "platform/base/IString.h"
#include "platform/ui/IWindow.h"

class BasePicture;
class Channel;
class FilterMatrix;
class Sheet;

// Runs a job by its class's rule: at once or on a thread of its own.
template <class Job>
void launchJob(Job* job) {
  if constexpr (Job::kOwnThread) job->start();
  else job->run();
}

// A job of a command without arguments.
#define VL_DECLARE_PLAIN_JOB(Name, Base, ownThread)               \
  class Name : public Base {                                      \
  public:                                                         \
    static constexpr bool kOwnThread = ownThread;                 \
    explicit Name(Picture* picture) : Base(picture) {}            \
    VL_JOB_OPERATION_##Base                                       \
  }
#define VL_JOB_OPERATION_PictureJob void execute() override;
#define VL_JOB_OPERATION_SheetJob void executeOn() override;

// ---- Files: each on a thread of its own.

VL_DECLARE_PLAIN_JOB(LoadJob, PictureJob, true);
VL_DECLARE_PLAIN_JOB(SaveJob, PictureJob, true);

class SaveAsJob : public PictureJob {
public:
  static constexpr bool kOwnThread = true;
  SaveAsJob(Picture* picture, const IString& fileName) : PictureJob(picture), fileName_(fileName) {}
  void execute() override;

private:
  IString fileName_;
};

class PrintJob : public PictureJob {
public:
  static constexpr bool kOwnThread = true;
  PrintJob(Picture* picture, const IString& queueName, const RGBGammaValue& gamma, const Margin& margin,
           PageOrientation orientation, int32_t copies, bool smoothing, PrintType type)
      : PictureJob(picture), queueName_(queueName), gamma_(gamma), margin_(margin), orientation_(orientation),
        copies_(copies), smoothing_(smoothing), type_(type) {}
  void execute() override;

private:
  IString queueName_;
  RGBGammaValue gamma_;
  Margin margin_;
  PageOrientation orientation_;
  int32_t copies_;
  bool smoothing_;
  PrintType type_;
};

// ---- The clipboard: at once.

VL_DECLARE_PLAIN_JOB(CopyJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(CutSelectionJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(CutJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(PasteJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(ClearJob, PictureJob, false);

// ---- Pixel-changing sheet jobs: each on a thread of its own.

class GammaJob : public SheetJob {
public:
  static constexpr bool kOwnThread = true;
  GammaJob(Picture* picture, double exponent) : SheetJob(picture), exponent_(exponent) {}
  void executeOn() override;

private:
  double exponent_;
};

// Hue (an angle in degrees), contrast, brightness and saturation: one
// number each.
#define VL_DECLARE_AMOUNT_JOB(Name)                                                      \
  class Name : public SheetJob {                                                         \
  public:                                                                                \
    static constexpr bool kOwnThread = true;                                             \
    Name(Picture* picture, int32_t amount) : SheetJob(picture), amount_(amount) {}       \
    void executeOn() override;                                                           \
                                                                                         \
  private:                                                                               \
    int32_t amount_;                                                                     \
  }
VL_DECLARE_AMOUNT_JOB(HueJob);
VL_DECLARE_AMOUNT_JOB(ContrastJob);
VL_DECLARE_AMOUNT_JOB(BrightnessJob);
VL_DECLARE_AMOUNT_JOB(SaturationJob);

VL_DECLARE_PLAIN_JOB(InvertJob, SheetJob, true);

class DensityJob : public SheetJob {
public:
  static constexpr bool kOwnThread = true;
  // The tone curve on channel 0 the value, 1 red, 2 green or 3 blue.
  DensityJob(Picture* picture, const LookupTable& curve, uint8_t channel)
      : SheetJob(picture), curve_(curve), channel_(channel) {}
  void executeOn() override;

private:
  LookupTable curve_;
  uint8_t channel_;
};

class FlipJob : public SheetJob {
public:
  static constexpr bool kOwnThread = true;
  // 0 left-right, 1 top-bottom.
  FlipJob(Picture* picture, bool direction) : SheetJob(picture), direction_(direction) {}
  void executeOn() override;

private:
  bool direction_;
};

VL_DECLARE_PLAIN_JOB(EqualizeJob, SheetJob, true);

class CustomFilterJob : public SheetJob {
public:
  static constexpr bool kOwnThread = true;
  // The matrix belongs to the caller and must outlive the job's run.
  CustomFilterJob(Picture* picture, FilterMatrix& matrix, bool grey, int32_t offset);
  // The job keeps the matrix as long as it lives.
  CustomFilterJob(Picture* picture, std::unique_ptr<FilterMatrix> matrix, bool grey, int32_t offset);
  ~CustomFilterJob() override;
  void executeOn() override;

private:
  std::unique_ptr<FilterMatrix> owned_;
  FilterMatrix& matrix_;
  bool grey_;
  int32_t offset_;
};

class DisposeJob : public SheetJob {
public:
  static constexpr bool kOwnThread = true;
  DisposeJob(Picture* picture, const Picture& map, int32_t amountX, int32_t amountY, int32_t direction, int32_t fit,
             int32_t edge);
  // The job keeps the map, a snapshot taken before it starts, as long as
  // it lives: the picture it was taken from may close meanwhile.
  DisposeJob(Picture* picture, std::unique_ptr<BasePicture> map, int32_t amountX, int32_t amountY, int32_t direction,
             int32_t fit, int32_t edge);
  ~DisposeJob() override;
  void executeOn() override;

private:
  // The map: the snapshot when the job holds one, else the picture given.
  std::unique_ptr<BasePicture> owned_;
  const Picture* map_ = nullptr;
  int32_t amountX_;
  int32_t amountY_;
  int32_t direction_;
  int32_t fit_;
  int32_t edge_;
};

class PerspectiveJob : public SheetJob {
public:
  static constexpr bool kOwnThread = true;
  PerspectiveJob(Picture* picture, const std::array<double, 10>& parameters, bool smooth, int32_t mode)
      : SheetJob(picture), parameters_(parameters), smooth_(smooth), mode_(mode) {}
  void executeOn() override;

private:
  std::array<double, 10> parameters_;
  bool smooth_;
  int32_t mode_;
};

// ---- Transforms and filters: on a thread of their own.

class ResolutionJob : public PictureJob {
public:
  static constexpr bool kOwnThread = false;
  ResolutionJob(Picture* picture, int32_t resolution) : PictureJob(picture), resolution_(resolution) {}
  void execute() override;

private:
  int32_t resolution_;
};

class MoveJob : public PictureJob {
public:
  static constexpr bool kOwnThread = true;
  MoveJob(Picture* picture, double dx, double dy) : PictureJob(picture), dx_(dx), dy_(dy) {}
  void execute() override;

private:
  double dx_;
  double dy_;
};

class AffineJob : public PictureJob {
public:
  static constexpr bool kOwnThread = true;
  AffineJob(Picture* picture, double angle, double scaleX, double scaleY, double offsetX, double offsetY)
      : PictureJob(picture), angle_(angle), scaleX_(scaleX), scaleY_(scaleY), offsetX_(offsetX), offsetY_(offsetY) {}
  void execute() override;

private:
  double angle_;
  double scaleX_;
  double scaleY_;
  double offsetX_;
  double offsetY_;
};

class FilterPlugInJob : public PictureJob {
public:
  static constexpr bool kOwnThread = true;
  FilterPlugInJob(Picture* picture, uint32_t commandId, IWindowHandle owner)
      : PictureJob(picture), commandId_(commandId), owner_(owner) {}
  void execute() override;

private:
  uint32_t commandId_;
  IWindowHandle owner_;
};

// ---- Sheets, groups and channels: at once.

class NewSheetJob : public PictureJob {
public:
  static constexpr bool kOwnThread = false;
  // A null reference stands for the current sheet.
  NewSheetJob(Picture* picture, Sheet* reference, SheetType type) : PictureJob(picture), reference_(reference), type_(type) {}
  void execute() override;

private:
  Sheet* reference_;
  SheetType type_;
};

// Delete, duplicate and select: one sheet each (null: the current sheet).
#define VL_DECLARE_SHEET_JOB(Name)                                                   \
  class Name : public PictureJob {                                                   \
  public:                                                                            \
    static constexpr bool kOwnThread = false;                                        \
    Name(Picture* picture, Sheet* sheet) : PictureJob(picture), sheet_(sheet) {}     \
    void execute() override;                                                         \
                                                                                     \
  private:                                                                           \
    Sheet* sheet_;                                                                   \
  }
VL_DECLARE_SHEET_JOB(DeleteSheetJob);
VL_DECLARE_SHEET_JOB(DuplicateSheetJob);
VL_DECLARE_SHEET_JOB(SelectSheetJob);

class MargeSheetJob : public PictureJob {
public:
  static constexpr bool kOwnThread = false;
  // Sheet indexes (0 the bottom), the merge mode and whether the result
  // goes into a new sheet: the merge dialog's values.
  MargeSheetJob(Picture* picture, uint32_t first, uint32_t second, int32_t mode, bool intoNewSheet)
      : PictureJob(picture), first_(first), second_(second), mode_(mode), intoNewSheet_(intoNewSheet) {}
  void execute() override;

private:
  uint32_t first_;
  uint32_t second_;
  int32_t mode_;
  bool intoNewSheet_;
};

VL_DECLARE_PLAIN_JOB(LinkedToSheetJob, PictureJob, false);

class ImportPictureJob : public PictureJob {
public:
  static constexpr bool kOwnThread = false;
  ImportPictureJob(Picture* picture, const Picture& source, int32_t layout)
      : PictureJob(picture), source_(source), layout_(layout) {}
  void execute() override;

private:
  const Picture& source_;
  int32_t layout_;
};

class ImportSheetJob : public PictureJob {
public:
  static constexpr bool kOwnThread = false;
  // The source's sheets at `indexes`, placed by the layout byte.
  ImportSheetJob(Picture* picture, const Picture& source, const std::vector<int32_t>& indexes, uint8_t layout)
      : PictureJob(picture), source_(source), indexes_(indexes), layout_(layout) {}
  void execute() override;

private:
  const Picture& source_;
  std::vector<int32_t> indexes_;
  uint8_t layout_;
};

class MoveSheetJob : public PictureJob {
public:
  static constexpr bool kOwnThread = false;
  // Above `reference`, or to the bottom without one.
  MoveSheetJob(Picture* picture, Sheet* sheet, Sheet* reference)
      : PictureJob(picture), sheet_(sheet), reference_(reference) {}
  void execute() override;

private:
  Sheet* sheet_;
  Sheet* reference_;
};

VL_DECLARE_PLAIN_JOB(GroupLinkedJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(RemoveFromGroupJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(NewGroupJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(DeleteGroupJob, PictureJob, false);

// Deleting a channel and making the selection from one.
#define VL_DECLARE_CHANNEL_JOB(Name)                                                     \
  class Name : public PictureJob {                                                       \
  public:                                                                                \
    static constexpr bool kOwnThread = false;                                            \
    Name(Picture* picture, Channel* channel) : PictureJob(picture), channel_(channel) {}  \
    void execute() override;                                                             \
                                                                                         \
  private:                                                                               \
    Channel* channel_;                                                                   \
  }
VL_DECLARE_CHANNEL_JOB(DeleteChannelJob);
VL_DECLARE_CHANNEL_JOB(ChannelSelectJob);

VL_DECLARE_PLAIN_JOB(SelectionToChannelJob, PictureJob, false);

// ---- The selection: at once.

VL_DECLARE_PLAIN_JOB(SelectAllJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(SelectNoneJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(InvertSelectionJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(CropJob, PictureJob, false);

class AlphaSelectJob : public PictureJob {
public:
  static constexpr bool kOwnThread = false;
  AlphaSelectJob(Picture* picture, uint8_t mode) : PictureJob(picture), mode_(mode) {}
  void execute() override;

private:
  uint8_t mode_;
};

class LoadChannelJob : public PictureJob {
public:
  static constexpr bool kOwnThread = false;
  LoadChannelJob(Picture* picture, int32_t index) : PictureJob(picture), index_(index) {}
  void execute() override;

private:
  int32_t index_;
};

// ---- Paths: at once.

class ConvertPathPointJob : public PictureJob {
public:
  static constexpr bool kOwnThread = false;
  ConvertPathPointJob(Picture* picture, int32_t smooth, bool all) : PictureJob(picture), smooth_(smooth), all_(all) {}
  void execute() override;

private:
  int32_t smooth_;
  bool all_;
};

VL_DECLARE_PLAIN_JOB(SplitPathJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(ClosePathJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(JoinPathEndsJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(MergePathEndsJob, PictureJob, false);
VL_DECLARE_PLAIN_JOB(ConnectPathJob, PictureJob, false);

#undef VL_DECLARE_PLAIN_JOB
#undef VL_JOB_OPERATION_PictureJob
#undef VL_JOB_OPERATION_SheetJob
#undef VL_DECLARE_AMOUNT_JOB
#undef VL_DECLARE_SHEET_JOB
#undef VL_DECLARE_CHANNEL_JOB

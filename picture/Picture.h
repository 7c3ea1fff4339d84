#pragma once
// The open document: a BasePicture with the notifier its observers attach
// to (image frames, the main window, the layer list, the tool bar), the
// display cache the windows draw from, the per-stroke coverage plane,
// backups of the paint target, the undo history and the pending snapshot.
//
// Threads: no lock. Observers run synchronously on the thread that changes
// the picture: the main thread, a job thread or a tool worker, while the
// main window stays disabled between "NotifyDisable" and "NotifyEnable".
// updateDisplay spreads its tiles over worker threads and returns when all
// have ended.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "imagestore/FixedLocation.h"
#include "imagestore/PixelPainter.h"
#include "imagestore/Pool.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/RgbaBitmap.h"
#include "picture/BasePicture.h"
#include "picture/PictureJob.h"
#include "picture/PictureNotifications.h"
#include "picture/PrinterInterface.h"
#include "picture/UndoHistory.h"
#include "platform/base/INotifier.h"
#include "platform/ui/IWindow.h"

class FilterMatrix;
class Histgram;
class LookupTable;
class SheetJob;
class Path;
class PathSheet;
struct AnchorRecord;

// A captured screen: 24-bit rows from the bottom, `rowLength` bytes apart,
// blue, green, red a pixel.
struct CapturedBitmap {
  ISize size;
  uint32_t rowLength = 0;
  const uint8_t* bits = nullptr;
};

// What a load or save raises where it stops after stopFileTransfer; it is
// not an error and is never shown.
struct TransferStopped {};

class Picture : public BasePicture, public INotifier, public PixelPainter {
public:
  VL_POOLED_CLASS(Picture, pool_)

  Picture(const char* fileName, uint32_t resolution, ColorMode mode, bool maskMode);
  Picture(const ISize& size, uint32_t resolution, ColorMode mode, bool maskMode);
  Picture(const CapturedBitmap& bitmap, bool maskMode);
  Picture(const TW_IMAGEINFO& info, const TW_IMAGEMEMXFER& transfer, const TW_PALETTE8& palette,
          const uint8_t* data, bool maskMode);
  ~Picture() override;

  void refreshAll(Sheet* sheet) override;
  void refreshRect(const IRectangle& area, Sheet* sheet) override;
  void beginTransform(bool on) override;

  // The picture pool: 10 pictures a block.
  static void createPool();
  static void deletePool();

  void initDisplay();
  void getTitle(IString& out) const;

  // Loading a picture made from a file name, on the load job's thread: the
  // outcome is posted, 0x2001 loaded, 0x2004 failed.
  void load();
  void loadPicture();
  void loadBitmap();
  // The native reader: fills the picture from its file; raises on failure.
  void loadFile();

  // Saving under the picture's name, on the save job's thread: the outcome
  // is posted, 0x2002 saved, 0x2005 failed (and shown). Each answers true
  // when the picture was saved.
  bool save();
  // Takes `fileName` (at most 255 bytes) as the picture's name, then saves;
  // when the save fails, the picture keeps its old name.
  void saveAs(const IString& fileName);
  bool savePicture();
  bool saveBitmap();
  // The native writer; raises on failure and leaves a previous file intact.
  void saveFile();

  void notify(INotificationId id) { notifyObservers(id, IEventData(this)); }
  void progress(int32_t done, int32_t total) { notifyObservers(NotifyUpdateProgress, progressEventData(done, total)); }
  void postEvent(uint32_t code) { notifyObservers(NotifyPostEvent, IEventData(code)); }
  void scrollBy(const IPoint& delta) { notifyObservers(NotifyScroll, scrollEventData(delta.x(), delta.y())); }

  // Rebuilds the display cache over `area` (x1 and y1 excluded); with a
  // sheet, only where that sheet covers pixels.
  void updateDisplay(const IRectangle& area, Sheet* sheet);
  void getDisplayPixel(const IPoint& point, PixelColor& out) const;
  void getDisplayPixelFixed(const IPoint& point, PixelColor& out) const;

  // The change bracket of every undoable operation.
  void openChange(uint8_t kind);
  void closeChange();
  void beginChange(uint8_t kind);
  // 4 while a selection floats, the current tool selects or the mask is
  // being edited; 3 otherwise.
  uint8_t targetKind() const;
  void addJob(PictureJob* job) { undoHistory_->pushJob(job); }
  void undo();
  void redo();
  bool canUndo() const { return undoHistory_->undoCount() > 0; }

  RgbaBitmap* displayCache() const { return displayCache_; }
  PoolBitmap* coverage() const { return coverage_; }
  UndoHistory* undoHistory() const { return undoHistory_; }
  BasePicture* pendingSnapshot() const { return pendingSnapshot_; }
  Sheet* sheetBackup() const { return sheetBackup_; }
  SelectedArea* selectionBackup() const { return selectionBackup_; }

private:
  void allocMember();
  void releaseMembers();
  void keepCurrentSheet();
  void restore(BasePicture* snapshot);
  // A display cache and coverage plane of a new size, built before they
  // replace the picture's.
  struct DisplayPlanes {
    explicit DisplayPlanes(const ISize& size);
    std::unique_ptr<RgbaBitmap> cache;
    std::unique_ptr<PoolBitmap> coverage;
  };
  void takeDisplayPlanes(DisplayPlanes& planes);
  void exchange(BasePicture* (UndoHistory::*pop)(const BasePicture&));
  void finishConstruction();

  PoolBitmap* coverage_ = nullptr;
  RgbaBitmap* displayCache_ = nullptr;
  bool strokeActive_ = false;
  bool dragPending_ = false;
  bool dragFirstMove_ = false;
  uint32_t dragStartTime_ = 0;
  UndoHistory* undoHistory_ = nullptr;
  BasePicture* pendingSnapshot_ = nullptr;
  Sheet* sheetBackup_ = nullptr;
  SelectedArea* selectionBackup_ = nullptr;
  // Made from a capture or a scan: it exists only in memory, and showing it
  // keeps its modified flag.
  bool madeInMemory_ = false;

  static Pool* pool_;

  // ---- Tool input, the paint compositor and picture jobs.
  //
  // Tool input runs on the main thread; paintPixel also runs on tool
  // workers and job threads while the main window is disabled.
public:
  // Composites one pixel of the action: 1 when written. The point must lie
  // inside the picture. Mode: 0 normal, 4 hue, 5 saturation, 7 colour, 8 to
  // 10 one component, 254 set, 255 erase. `strength` caps what the action
  // may lay at a pixel; `color.alpha` is this call's share of it.
  // Final, so that calls on a Picture stay direct.
  int32_t paintPixel(const IPoint& point, const PixelColor& color, uint8_t mode, uint32_t strength) final;
  ISize paintSize() const final { return size(); }
  // A dab: `color` with, at each pixel of `area`, the alpha
  // alphas[row * stride + column] (row and column counted from the area's
  // lower-left corner). Pixels of alpha 0 and those outside the picture are
  // left alone; every other pixel gets what paintPixel gives it, and the
  // display is updated once for the pixels written. Answers how many were.
  int32_t paintDab(const IRectangle& area, const PixelColor& color, const uint32_t* alphas, int32_t stride,
                   uint8_t mode, uint32_t strength);
  // The mean of the pre-action pixels in the square of side 2 * radius - 1
  // about `centre`, the part inside the picture; zeros when none is.
  void getAverageColor(const IPoint& centre, PixelColor& out, int32_t radius) const;

  // The first button. Each answers the tool's result (nonzero: changed) and
  // does nothing, answering 0, unless a sheet is the edit target.
  int32_t toolButtonDown(const FixedLocation& location);
  int32_t toolMouseMove(const FixedLocation& location);
  // The timer tick while the button is held; path tools get none.
  int32_t toolButtonRepeat(const FixedLocation& location);
  int32_t toolButtonUp(const FixedLocation& location);
  // The second button drags the floating selection. Moves within 300 ms of
  // the press are ignored; a release with Ctrl alone leaves a copy behind.
  int32_t beginSelectionDrag(const FixedLocation& location);
  int32_t moveSelectionDrag(const FixedLocation& location);
  int32_t endSelectionDrag(const FixedLocation& location);
  // Abandons the action under way and puts the picture back.
  int32_t cancelToolAction();
  // Puts the picture back from the pending snapshot, which is consumed;
  // nothing without one.
  void restoreBackup();

  // A sheet job's operation, once on the current target or on every sheet
  // of the linked set or the current group, as one undo step.
  void applyJob(SheetJob& job);
  // Job threads of this picture: the main thread waits for them (serving
  // the hand-over) before it destroys the picture.
  void jobThreadStarted() { runningJobs_.fetch_add(1, std::memory_order_relaxed); }
  void jobThreadEnded() { runningJobs_.fetch_sub(1, std::memory_order_release); }
  void waitForJobs();
  // Asks a load or save under way to stop at its next row or sheet (the end
  // of the session does): a stopped load posts its failure and leaves the
  // picture to be discarded, a stopped save leaves the file it would have
  // replaced as it was. Any thread; for good.
  void stopFileTransfer() { transferStopped_.store(true, std::memory_order_relaxed); }
  bool fileTransferStopped() const { return transferStopped_.load(std::memory_order_relaxed); }
  // Renders: tool workers that paint the picture and stop when asked, one
  // a picture at a time, each counted as a job thread while it runs.
  // renderStarted, on the main thread before the worker starts, stops and
  // waits for the running render; the worker tests renderStopRequested at
  // every row and calls renderEnded last. stopRender stops the running
  // render, if any, and waits (serving the hand-over) for its end; the
  // destructor calls it before it waits for the jobs.
  void renderStarted();
  bool renderStopRequested() const { return stopRender_.load(std::memory_order_acquire); }
  void renderEnded();
  void stopRender();

  bool strokeActive() const { return strokeActive_; }
  bool dragPending() const { return dragPending_; }

private:
  // The paint target: the floating selection while one floats, else the
  // current sheet; and its copy from before the action.
  Sheet* paintTarget() const;
  const Sheet* paintBackup() const;
  void storeVisiblePixel(const IPoint& point);
  // An 8-bit picture painted into a raster sheet or the floating selection:
  // the target is painted by row spans, the display a rectangle at a time.
  bool paintsBySpans() const;
  // paintPixel's rule over `area` (inside the picture and, for the filter's
  // workers, inside one tile): colourAt(x, y, colour) gives each pixel's
  // paint or answers false to leave it alone. The display is updated over
  // the pixels written; answers how many were. The caller marks the picture
  // modified. Defined and used in PaintCompositor.cpp.
  template <class ColourAt>
  int32_t paintSpans(const IRectangle& area, ColourAt colourAt, uint8_t mode, uint32_t strength);
  // The custom filter's write-back of `words` (a tile's packed colours,
  // rows 64 words apart) over `area`, inside that tile, in mode 254; the
  // caller has marked the picture modified. Tiles of a picture that
  // paintsBySpans without a floating selection may be written back on
  // several threads at once.
  int32_t paintTileWords(const IRectangle& area, const uint32_t* words, uint32_t strength);
  // After a tool call that changed something: the action's change area
  // grows by the dirty rectangle and the frames are told to draw it.
  void mergeDirtyRect();
  void growChangedRect();
  // A sheet is the edit target (and, for the tool calls, a tool is current).
  bool acceptsToolInput() const;
  bool acceptsSelectionDrag() const;

  FixedLocation dragStart_;
  std::atomic<int32_t> runningJobs_{0};
  std::atomic<bool> transferStopped_{false};
  // Raises TransferStopped once stopFileTransfer was asked.
  void checkTransferStopped() const;
  std::atomic<bool> rendering_{false};
  std::atomic<bool> stopRender_{false};

  // ---- Selection and clipboard, merging, importing and displacement,
  // and the transforms. Each command is one undo step unless it says
  // otherwise; the selection, clipboard, merge and import commands run on
  // the main thread, the displacement and the transforms on job threads.
public:
  void selectAll();
  // Nothing, and no undo step, without a floating selection.
  void selectNone();
  void invertSelection();
  // The channel at `index` as the selection; IAccessError (message 5)
  // before anything changes when there is none.
  void loadSelectionFromChannel(int32_t index);
  // The mask from the edit target: 0 its alpha, 1 the brightness of its
  // covered pixels, 2 the brightness weighted by the alpha. A set (the
  // current group, or the linked sheets) counts as one composite.
  void selectByAlpha(uint8_t mode);
  // The picture cut down to the selection's bounds.
  void crop();
  // Puts the selection's pixel block on the clipboard; no undo step.
  void copy();
  // Moves the selection to the clipboard; the sheet keeps its own pixels.
  void cutSelection();
  // Moves the selection to the clipboard and leaves its area transparent.
  void cut();
  // The clipboard's block as a new floating selection at its own place.
  void paste();
  // The selection's pixels, or the current sheet, made transparent;
  // nothing while a path tool is current.
  void clear();

  // The merge dialog's modes.
  static constexpr int32_t kMergeNormal = 6679;
  static constexpr int32_t kMergeAdd = 6680;
  static constexpr int32_t kMergeSubtract = 6681;
  static constexpr int32_t kMergeMultiply = 6682;
  // Sheet `second` merged into sheet `first`, or into a new sheet below
  // the current one that starts as a copy of `first`; `second` stays as it
  // is. Other modes merge nothing. A bad index raises IAccessError before
  // anything changes.
  void margeSheet(uint32_t first, uint32_t second, int32_t mode, bool intoNewSheet);
  // The import layouts.
  enum : uint8_t { kImportCentred = 0, kImportStretched = 1, kImportFitHeight = 2, kImportFitWidth = 3,
                   kImportTiled = 4 };
  // New sheets above the current one from the source's sheets at
  // `indexes`, the last first, so that the first ends on top. The source
  // may be this picture. A bad index raises IAccessError before anything
  // changes.
  void importSheet(const BasePicture& source, int32_t count, const int32_t* indexes, uint8_t layout);
  // One source sheet as a new sheet above the current one, by layout.
  void importSheetAt(const BasePicture& source, uint32_t index);
  void importSheetStretched(const BasePicture& source, uint32_t index);
  void importSheetFitHeight(const BasePicture& source, uint32_t index);
  void importSheetFitWidth(const BasePicture& source, uint32_t index);
  void importSheetTiled(const BasePicture& source, uint32_t index);
  // The source's visible composite over white as a new opaque sheet.
  void importPicture(const BasePicture& source, uint8_t layout);
  // A new sheet below the current one holding the linked composite;
  // nothing without linked sheets.
  void newSheetFromLinked();
  // The displacement map: each pixel of the paint target taken from the
  // neighbour that the map's brightness moves nearest to it. Direction 1
  // horizontal, 2 vertical, else both; fit 1 stretches the map, else it
  // repeats; edge 2 clamps at the border, else it wraps. The step of a
  // sheet job; nothing on a path sheet.
  void dispose(const BasePicture& map, int32_t amountX, int32_t amountY, int32_t direction, int32_t fit,
               int32_t edge);

  // The whole picture rotated (degrees) and scaled into the bounding box
  // of the result, and the current (or every linked) sheet with the
  // floating selection moved by a fraction of a pixel. Each brackets
  // itself with "NotifyDisable" and "NotifyEnable"; a failure puts the
  // picture back, is shown, and answers false.
  bool affine(double angle, double scaleX, double scaleY, double offsetX, double offsetY);
  bool move(double dx, double dy);
  // The floating selection replaced by its perspective view: the step of
  // a sheet job; nothing on a path sheet. The last argument is not used.
  void perspective(const std::array<double, 10>& parameters, bool smooth, int32_t unused);
  // The floating selection replaced by the four-corner distortion of the
  // saved selection; the tool's release calls it, and it is no undo step.
  void distortSelection();

private:
  // A selection floats and its bounds hold a pixel.
  bool selectionHasArea() const;
  // The selection from a channel's values over the whole picture, the old
  // one written first; the steps of both channel commands.
  void selectChannel(const Channel& channel);
  // Puts the clipboard block of the selection in place of the old content.
  void copySelectionBlock();
  // The selected paths of the current path sheet, copied to the clipboard;
  // false, and nothing done, when none is selected.
  bool copySelectedPaths();
  void cutInto(bool clearArea);
  void importSheetLaid(const BasePicture& source, uint32_t index, uint8_t layout);
  // A path sheet's paths moved to the new current path sheet and scaled by
  // the layout, then rendered.
  void importPathsLaid(const PathSheet& from, uint32_t index, uint8_t layout, const ISize& sourceSize);
  // The closing steps of a merge: the whole picture dirty and refreshed.
  void finishSheetMerge();
  // The replacement items of a new size, and the display cache and
  // coverage plane that go with it, swapped in at once.
  void exchangeContent(PictureContent& content);

  // ---- Colour adjustments, the custom filter, and the sheet, group and
  // channel commands.
  //
  // The adjustments and the filter are the bodies of sheet jobs: they run
  // on the job's thread inside applyJob, which brackets them, and change
  // only the paint target. The structural commands run on the main thread
  // and are one undo step each; cmdPrint runs on the print job's thread and
  // only reads the picture.
public:
  void gamma(double exponent);
  void hue(int32_t degrees);
  void contrast(int32_t amount);
  void brightness(int32_t percent);
  void saturation(int32_t percent);
  void invert();
  // Channel 0 the value, 1 red, 2 green, 3 blue.
  void density(const LookupTable& curve, uint8_t channel);
  // false mirrors left-right, true top-bottom.
  void flip(bool direction);
  // Through the value histogram of the display cache.
  void equalize();
  // Every pixel of a raster target becomes the matrix's weighted mean of
  // its neighbourhood (edge pixels repeat), written back through the
  // compositor; with `grey` each neighbour counts as the mean of its red,
  // green and blue. Nothing on a path sheet.
  void customFilter(const FilterMatrix& matrix, bool grey, int32_t offset);
  // The value (largest component) of every display-cache pixel.
  void countHistgram(Histgram& histogram) const;

  using BasePicture::newSheet;
  // Above `reference` (null: the current sheet); null at 256 sheets.
  Sheet* newSheet(Sheet* reference, SheetType type);
  // Null deletes the current sheet, after which the bottom one is current.
  void deleteSheet(Sheet* sheet);
  void duplicateSheet(Sheet* sheet);
  void selectSheet(Sheet* sheet);
  void moveSheet(Sheet* sheet, Sheet* reference);
  void moveSheetToBottom(Sheet* sheet);
  void newGroup();
  // A new group of the linked sheets, top first.
  void groupLinkedSheets();
  // Empties the linked set.
  void removeFromGroup();
  using BasePicture::deleteGroup;
  // The current group; group 0 (or none) becomes current.
  void deleteGroup();
  void selectGroup(Group* group);
  // A new channel from the floating selection's mask; message 12 at 16.
  void selectionToChannel();
  void deleteChannel(Channel* channel);
  // The channel's values become the floating selection's coverage.
  void loadSelectionFromChannelObject(Channel* channel);
  void changeResolution(int32_t resolution);
  // Prints at idle priority; the end is posted as 0x200A (done, or failed
  // after a message box), 0x200B or 0x200C by the printer's answer.
  void cmdPrint(const char* queueName, const RGBGammaValue& gamma, const Margin& margin, PageOrientation orientation,
                int32_t copies, bool smoothing, PrintType type);

private:
  // The common body of the adjustments: `op` on the floating selection
  // over a raster sheet, else on the current sheet (a path sheet is then
  // drawn again); the paint target's thumbnail follows.
  template <class Op>
  void adjustPaintTarget(Op op);
  // Clears the current path sheet's raster and renders its paths into it;
  // nonzero when something was drawn.
  int32_t redrawPathSheet(Sheet& sheet);
  // The same for any path sheet of the picture, current or not.
  int32_t renderPathSheet(Sheet& sheet);

  // ---- Path operations, on the current path sheet.
  //
  // Each command of the path menu and the path pop-up menu does nothing,
  // and records nothing, unless the current sheet is a path sheet; a path
  // it is given must be one of that sheet's paths. Every one is one undo
  // step that re-renders the sheet and refreshes the whole display. They
  // run on the main thread, the menu commands inside jobs run at once.
public:
  void connectPaths();
  void mergePathEnds();
  void joinPathEnds();
  void splitPaths();
  void closePaths();
  // smooth 1 makes anchors smooth, 0 corners; all every anchor of the
  // selected paths, else their selected anchors.
  void convertPathPoints(int32_t smooth, bool all);
  void deletePathPoint(Path* path, uint32_t anchor);
  // A new anchor at the context point.
  void insertPathPoint(Path* path);
  // The property dialogs' values written into the path inside the change,
  // so that undo returns to the values from before the dialog.
  void applyEndPointProp(Path* path, int32_t anchor, const AnchorRecord& values);
  void applyPathProp(Path* path, const Path& values);
  void pathToBack(Path* path);
  void pathToFront(Path* path);
  void pathBackward(Path* path);
  void pathForward(Path* path);
  // The selected closed paths as the selection; with none covering a pixel
  // the old selection is written back and nothing floats. A failure leaves
  // the old selection.
  void pathToSelection();
  // A raster sheet of the path sheet's pixels directly below it, made
  // current; with replace the path sheet is deleted. At 256 sheets only
  // the step is recorded.
  void pathSheetToSheet(Sheet* pathSheet, bool replace);
  // After a path tool changed a path: the sheet rendered again, the dirty
  // rectangle the area when something was drawn, the display rebuilt
  // over the area. No undo step of its own.
  void updatePathSheet(Sheet* pathSheet, const IRectangle& area);

  // The path pop-up menu's context: the path and anchor under the click
  // (null and -1 when none) and the click position (16.16).
  void setPathContext(Path* path, int32_t anchor, const IPoint& point);
  Path* contextPath() const { return contextPath_; }
  int32_t contextAnchor() const { return contextAnchor_; }
  const IPoint& contextPoint() const { return contextPoint_; }

private:
  // The bracket of a path command; `op` gets the current path sheet.
  template <class Op>
  void runPathCommand(Op op);
  // The bracket of every edit of the current path sheet's paths: the
  // change opened with `kind`, `edit` run on the sheet, its paths rendered
  // again, the display refreshed, the picture marked and the step
  // recorded. A failure on the way (a brush the set cannot give) puts the
  // picture back from the step's snapshot, redrawn, and is shown; nothing
  // is then recorded.
  void changePaths(uint8_t kind, const std::function<void(PathSheet&)>& edit);
  // The current path sheet when `path` is one of its paths, else null.
  PathSheet* sheetHolding(const Path* path) const;

  Path* contextPath_ = nullptr;
  int32_t contextAnchor_ = 0;
  IPoint contextPoint_;

  // ---- The plug-in hosts on the picture: filters and file formats.
  //
  // Each runs on a job thread while the main window is disabled; the
  // transfers through file-format plug-ins are loadBitmap and saveBitmap.
public:
  // Runs filter `commandId` on the current sheet, on the set of sheets it
  // walks, or on the floating selection, between "NotifyDisable" and
  // "NotifyEnable". A channel target, or a group target without a sheet,
  // runs nothing. When a host callback failed, the picture is put back as
  // it was before the filter, the error is shown and the answer is false.
  bool runFilterPlugIn(uint32_t commandId, IWindowHandle owner);
};


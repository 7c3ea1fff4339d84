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
#include <atomic>
#include <cstdint>

#include "imagestore/Pool.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/RgbaBitmap.h"
#include "picture/BasePicture.h"
#include "picture/PictureJob.h"
#include "picture/PictureNotifications.h"
#include "picture/UndoHistory.h"
#include "platform/base/INotifier.h"
#include "platform/ui/IWindow.h"
#include "tools/FixedLocation.h"

class SheetJob;

// A captured screen: 24-bit rows from the bottom, `rowLength` bytes apart,
// blue, green, red a pixel.
struct CapturedBitmap {
  ISize size;
  uint32_t rowLength = 0;
  const uint8_t* bits = nullptr;
};

class Picture : public BasePicture, public INotifier {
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
  int32_t paintPixel(const IPoint& point, const PixelColor& color, uint8_t mode, uint32_t strength);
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

  bool strokeActive() const { return strokeActive_; }
  bool dragPending() const { return dragPending_; }

private:
  // The paint target: the floating selection while one floats, else the
  // current sheet; and its copy from before the action.
  Sheet* paintTarget() const;
  const Sheet* paintBackup() const;
  void storeVisiblePixel(const IPoint& point);
  // After a tool call that changed something: the action's change area
  // grows by the dirty rectangle and the frames are told to draw it.
  void mergeDirtyRect();
  void growChangedRect();
  // A sheet is the edit target (and, for the tool calls, a tool is current).
  bool acceptsToolInput() const;
  bool acceptsSelectionDrag() const;

  FixedLocation dragStart_;
  std::atomic<int32_t> runningJobs_{0};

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


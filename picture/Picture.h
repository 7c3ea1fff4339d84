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
#include <cstdint>

#include "imagestore/Pool.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/RgbaBitmap.h"
#include "picture/BasePicture.h"
#include "picture/PictureJob.h"
#include "picture/PictureNotifications.h"
#include "picture/UndoHistory.h"
#include "platform/base/INotifier.h"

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
  // is posted, 0x2002 saved, 0x2005 failed (and shown).
  void save();
  // Takes `fileName` (at most 255 bytes) as the picture's name, then saves.
  void saveAs(const IString& fileName);
  void savePicture();
  void saveBitmap();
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
};

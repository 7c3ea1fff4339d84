/*
 * Runs a filter plug-in on a picture and serves its callbacks. runFilterPlugIn picks the starting
 * sheet, opens a change and passes a FilterHost to the filter, which reads and writes pixels of
 * the current sheet, steps through linked sheets and reports events. The walk works by making
 * another sheet current, with cursor_ holding its index, so pixel calls follow it without naming a
 * sheet. An exception inside a callback sets failed_, and a later commit event then restores the
 * backup instead of keeping the result.
 */
#include "picture/FilterHost.h"

#include "imagestore/Group.h"
#include "imagestore/Vore.h"
#include "picture/FilterPlugIn.h"
#include "picture/Picture.h"
#include "picture/PictureJob.h"
#include "picture/PictureJobs.h"

namespace {
constexpr uint8_t kSheetTarget = 0;
constexpr uint8_t kGroupTarget = 2;
constexpr uint8_t kWholePicture = 1;
constexpr uint8_t kSetMode = 254;
}  // namespace

int32_t FilterHost::topmostMember(const Picture& picture, const Group& set, int32_t from) {
  if (from >= int32_t(picture.sheetCount())) from = int32_t(picture.sheetCount()) - 1;
  // Searches downwards from `from`, itself included. With members at 1 and 4 of 6 sheets, 5 finds
  // 4, 3 finds 1 and 0 finds none; a `from` of -1 skips the loop and gives kNone.
  for (int32_t i = from; i >= 0; --i)
    if (set.contains(picture.getSheetAtIndex(uint32_t(i)), true)) return i;
  return kNone;
}

template <class Body>
auto FilterHost::guarded(Body body) -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    // Rethrown after marking, so the caller still sees the failure while takeEvent remembers it.
    failed_ = true;
    throw;
  }
}

uint32_t FilterHost::maxSampleValue() const { return picture_.maxValue(); }

void FilterHost::getPixel(int32_t x, int32_t y, PixelColor& color, uint32_t& coverage) {
  guarded([&] {
    const bool floating = picture_.isSelectionFloating();
    const IPoint point(x, y);
    if (!IRectangle(picture_.size()).contains(point)) {
      color = PixelColor{};
      // Nothing of a floating selection lies outside the picture.
      coverage = floating ? 0 : 255;
      return;
    }
    picture_.getCurrentPixel(point, color, false);
    coverage = floating ? picture_.getMaskValue(point) : 255;
  });
}

void FilterHost::putPixel(int32_t x, int32_t y, const PixelColor& color) {
  guarded([&] {
    const IPoint point(x, y);
    // Pixels outside the picture are dropped without an error, so a filter may write past the
    // edges.
    if (IRectangle(picture_.size()).contains(point)) picture_.paintPixel(point, color, kSetMode, picture_.maxValue());
  });
}

const Group* FilterHost::walkedSet() const {
  if (picture_.editTarget() == kSheetTarget) return picture_.linkedGroup();
  if (picture_.editTarget() == kGroupTarget) return picture_.currentGroup();
  // With any other target there is no set, and a walk ends before it starts.
  return nullptr;
}

void FilterHost::moveTo(int32_t index) {
  cursor_ = index;
  picture_.setCurrentSheet(picture_.getSheetAtIndex(uint32_t(index)));
  picture_.notify(NotifyChangeSheet);
}

void FilterHost::firstLinkedSheet() {
  guarded([&] { walkFromTop(); });
}

void FilterHost::walkFromTop() {
  picture_.coverage()->clear();
  // Reset before the early returns: if no walk starts, the next nextLinkedSheet answers false and
  // the current sheet stays as it is.
  cursor_ = kNone;
  const Group* set = walkedSet();
  if (!set) return;
  const int32_t top = int32_t(picture_.sheetCount()) - 1;
  Sheet* start = picture_.currentSheet();
  if (picture_.editTarget() == kGroupTarget) {
    const int32_t topmost = topmostMember(picture_, *set, top);
    if (topmost != kNone) start = picture_.getSheetAtIndex(uint32_t(topmost));
  }
  // For a sheet target, a current sheet outside the linked group is filtered alone. Otherwise the
  // walk starts at the topmost member, even when the current sheet lies lower.
  if (!set->contains(start, true)) return;
  moveTo(topmostMember(picture_, *set, top));
}

bool FilterHost::nextLinkedSheet() {
  return guarded([&] { return walkDown(); });
}

bool FilterHost::walkDown() {
  picture_.coverage()->clear();
  if (cursor_ == kNone) return false;
  const Group* set = walkedSet();
  // The search resumes one below the cursor, so a sheet is not visited twice. At the end the
  // cursor becomes kNone, and further calls answer false until firstLinkedSheet starts again.
  const int32_t next = set ? topmostMember(picture_, *set, cursor_ - 1) : kNone;
  if (next == kNone) {
    cursor_ = kNone;
    return false;
  }
  moveTo(next);
  return true;
}

void FilterHost::resetIndicator() {
  guarded([&] { picture_.progress(0, 1); });
}

void FilterHost::progressIndicator(int32_t percent) {
  guarded([&] { picture_.progress(percent, 100); });
}

void FilterHost::notifyEvent(int32_t event) {
  guarded([&] { takeEvent(event); });
}

void FilterHost::takeEvent(int32_t event) {
  picture_.progress(0, 1);
  switch (event) {
    case PP_EVENT_COMMIT:
      if (failed_) {
        picture_.restoreBackup();
        break;
      }
      // The walk may have left another sheet current, so the starting one is selected again before
      // its thumbnail is made. The check guards against an index past the last sheet.
      if (startSheet_ < picture_.sheetCount()) picture_.setCurrentSheet(picture_.getSheetAtIndex(startSheet_));
      picture_.notify(NotifyChangeSheet);
      if (picture_.isSelectionFloating()) picture_.selection()->makeThumbnail();
      else picture_.currentSheet()->makeThumbnail();
      picture_.refreshAll(nullptr);
      picture_.setModified(true);
      picture_.closeChange();
      break;
    case PP_EVENT_CANCEL:
      picture_.restoreBackup();
      break;
    case PP_EVENT_BEFORE_RUN:
      // Undoes the previous run before opening a new change, so that repeated runs with other
      // settings start from the same picture and do not add up.
      picture_.restoreBackup();
      picture_.openChange(kWholePicture);
      break;
    case PP_EVENT_AFTER_RUN:
      picture_.refreshAll(picture_.currentSheet());
      break;
    default:
      break;
  }
}

bool Picture::runFilterPlugIn(uint32_t commandId, IWindowHandle owner) {
  notify(NotifyDisable);
  const FilterPlugIn* record = FilterPlugIn::findByCommand(int32_t(commandId));
  // The target is settled before the change opens: a channel has no sheet
  // to filter, nor has a group without one.
  int32_t start = FilterHost::kNone;
  FilterStartInfo info{size().width(), size().height(), 0, 0};
  if (record && editTarget() == kSheetTarget) {
    start = int32_t(getCurrentSheetIndex());
    if (currentSheet()->preservesTransparency()) info.flags |= PP_FLAG_KEEP_TRANSPARENCY;
    if (linkedGroup()->contains(currentSheet(), true)) info.flags |= PP_FLAG_LINKED_SHEETS;
  } else if (record && editTarget() == kGroupTarget && currentGroup()) {
    start = FilterHost::topmostMember(*this, *currentGroup(), int32_t(sheetCount()) - 1);
    info.flags |= PP_FLAG_LINKED_SHEETS;
  }
  // No filter or no sheet to work on is not a failure: the picture is enabled again and true
  // returned, with no change opened.
  if (start == FilterHost::kNone) {
    notify(NotifyEnable);
    return true;
  }

  // Opened before the filter starts, so that a cancel or a failure has a backup to go back to. The
  // host lives on this stack frame and must not be used after startFilter returns.
  openChange(kWholePicture);
  FilterHost host(*this, uint32_t(start));
  try {
    record->startFilter(host, owner.asUnsigned(), info);
  } catch (IException& error) {
    // What the filter wrote before the failure is not kept.
    error.addLocation(ILOCATION("Picture", "Picture::runFilterPlugIn(unsigned long,unsigned long)"));
    recoverFromFailure(*this, error);
    return false;
  }
  notify(NotifyEnable);
  return true;
}

void FilterPlugInJob::execute() {
  // The exception was already handled inside, so the job learns of a failure only from the false
  // answer.
  if (!picture()->runFilterPlugIn(commandId_, owner_)) setFailed();
}

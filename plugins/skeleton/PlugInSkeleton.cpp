// The filter plug-in skeleton (PlugInSkeleton.h). Nothing here lets an
// exception out into the host's C frames: every way out of PpStartFilter
// ends the dialog with exactly one commit or cancel event, because the host
// keeps the picture's snapshot pending until it hears one.
#include "plugins/skeleton/PlugInSkeleton.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "plugins/DialogPlacement.h"

FilterStartInfo ppStart;

namespace {

constexpr uint32_t kDialogId = 100;
constexpr int32_t kNoRun = -1;
constexpr int32_t kPlugInVersion = 1;

HMODULE ownModule = 0;
// The values of the last run since the dialog opened; kNoRun for none.
int32_t lastRun[PP_MAX_PARAMETERS];
// Set once the dialog sent its commit or cancel event.
bool finished = false;

PpAllocateFn allocateMemory = nullptr;
PpReleaseFn releaseMemory = nullptr;

int32_t parameterCount() {
  return ppFilter.parameterCount < 0                    ? 0
         : ppFilter.parameterCount > PP_MAX_PARAMETERS ? PP_MAX_PARAMETERS
                                                       : ppFilter.parameterCount;
}

void forgetLastRun() {
  for (int32_t& value : lastRun) value = kNoRun;
}

void readParameters(HWND dialog, int32_t* values) {
  for (int32_t i = 0; i < parameterCount(); ++i) {
    const PpParameter& p = ppFilter.parameters[i];
    if (p.kind == PP_PARAMETER_SPIN) {
      int32_t value = 0;
      WinSendDlgItemMsg(dialog, p.controlId, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&value), 0);
      values[i] = value;
    } else if (p.kind == PP_PARAMETER_RADIO) {
      values[i] = 0;
      for (int32_t b = 0; b < p.buttons; ++b) {
        const uint32_t id = p.controlId + uint32_t(b);
        if (WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, 0, 0)) {
          values[i] = int32_t(id);
          break;
        }
      }
    } else {
      values[i] = int32_t(WinSendDlgItemMsg(dialog, p.controlId, BM_QUERYCHECK, 0, 0));
    }
  }
}

void finish(HWND dialog, int32_t event) {
  finished = true;
  notifyEvent(event);
  WinDismissDlg(dialog, DID_OK);
}

void showNoMemory(HWND dialog) {
  if (!ppFilter.noMemoryMessage) return;
  char text[512];
  if (WinLoadString(0, ownModule, ppFilter.noMemoryMessage, int32_t(sizeof text), text) > 0)
    WinMessageBox(HWND_DESKTOP, dialog, text, ppFilter.texts.name, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

// Runs the filter when a parameter differs from its last-run value. Every
// run is bracketed by events 2 and 3 and leaves its values as the last-run
// ones, whatever it answered. A run without its working memory leaves the
// picture as event 2 put it back; the user is told, and the dialog stays
// open. False when the run failed.
bool applyIfChanged(HWND dialog, const int32_t* values) {
  const int32_t count = parameterCount();
  bool changed = count == 0 && lastRun[0] == kNoRun;
  for (int32_t i = 0; i < count; ++i) changed = changed || values[i] != lastRun[i];
  if (!changed) return true;
  notifyEvent(PP_EVENT_BEFORE_RUN);
  const int32_t result = ppFilter.run(values);
  std::memcpy(lastRun, values, sizeof(int32_t) * std::size_t(count));
  if (count == 0) lastRun[0] = 0;
  notifyEvent(PP_EVENT_AFTER_RUN);
  if (result == 0) return true;
  showNoMemory(dialog);
  return false;
}

// A run needs the choice of every radio group.
bool choicesMade(const int32_t* values) {
  for (int32_t i = 0; i < parameterCount(); ++i)
    if (ppFilter.parameters[i].kind == PP_PARAMETER_RADIO && values[i] == 0) return false;
  return true;
}

MRESULT command(HWND dialog, uint32_t id, MPARAM mp1, MPARAM mp2) {
  int32_t values[PP_MAX_PARAMETERS] = {};
  readParameters(dialog, values);
  switch (id) {
    case PP_ID_APPLY:
      if (choicesMade(values)) applyIfChanged(dialog, values);
      return 0;
    case PP_ID_OK:
      if (choicesMade(values) && applyIfChanged(dialog, values)) finish(dialog, PP_EVENT_COMMIT);
      return 0;
    case PP_ID_CANCEL:
      finish(dialog, PP_EVENT_CANCEL);
      return 0;
    default:
      return WinDefDlgProc(dialog, WM_COMMAND, mp1, mp2);
  }
}

MRESULT dialogProcedure(HWND dialog, uint32_t message, MPARAM mp1, MPARAM mp2) {
  try {
    switch (message) {
      case WM_INITDLG:
        centreDialogOnScreen(dialog);
        ppFilter.initControls(dialog);
        forgetLastRun();
        break;
      case WM_MOUSEMOVE:
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, 0));
        return 1;
      case WM_COMMAND:
        return command(dialog, uint32_t(mp1 & 0xFFFF), mp1, mp2);
      default:
        break;
    }
  } catch (...) {
    // A failure inside the dialog ends it as Cancel does.
    if (!finished) {
      try {
        finish(dialog, PP_EVENT_CANCEL);
      } catch (...) {
      }
    }
    return 0;
  }
  return WinDefDlgProc(dialog, message, mp1, mp2);
}

int32_t rowAt(int32_t order, int32_t row, int32_t height) {
  return order == PP_ROWS_BOTTOM_UP ? height - 1 - row : row;
}

int32_t columnAt(int32_t order, int32_t column, int32_t width) {
  return order == PP_PIXELS_RIGHT_TO_LEFT ? width - 1 - column : column;
}

// The progress of one sheet, reported after each row of the walk.
class SheetProgress {
public:
  SheetProgress(int32_t variant, int32_t height) : variant_(variant), height_(height) {}
  // `row` counts the rows done so far, less one, in the walk's order.
  void afterRow(int32_t row) {
    const int32_t percent = int32_t(int64_t(row + 1) * 100 / height_);
    if (variant_ == PP_PROGRESS_RISING || (variant_ == PP_PROGRESS_RISING_WHEN_CHANGED && percent != reported_)) {
      progressIndicator(percent);
      reported_ = percent;
    }
  }

private:
  int32_t variant_;
  int32_t height_;
  int32_t reported_ = -1;
};

void copySheet(const PpWorkingCopy& copy) {
  for (std::size_t y = 0; y < copy.height; ++y) {
    for (std::size_t x = 0; x < copy.width; ++x) {
      PixelRecord pixel{};
      getPixel(int32_t(x), int32_t(y), &pixel);
      uint8_t* byte = copy.bytes + (y * copy.width + x) * 4;
      byte[0] = uint8_t(pixel.red);
      byte[1] = uint8_t(pixel.green);
      byte[2] = uint8_t(pixel.blue);
      byte[3] = uint8_t(pixel.alpha);
    }
  }
}

// Whether the walk goes on after nextLinkedSheet.
bool nextSheet(int32_t loop) {
  const int32_t next = nextLinkedSheet();
  return loop == PP_NEXT_WHILE_NONZERO ? next != 0 : next == 1;
}

// The sheet walk of a run: step 4 to 7 of the frame for every sheet.
void walkSheets(const PpRunFrame& frame, const PpWorkingCopy* copy) {
  const int32_t width = ppStart.width;
  const int32_t height = ppStart.height;
  const bool frameReads = !copy && frame.inPlaceRead == PP_READ_BEFORE_COMPUTE;
  do {
    if (copy) copySheet(*copy);
    SheetProgress progress(frame.progress, height);
    PixelRecord pixel{};
    for (int32_t row = 0; row < height; ++row) {
      const int32_t y = rowAt(frame.rowOrder, row, height);
      for (int32_t column = 0; column < width; ++column) {
        const int32_t x = columnAt(frame.pixelOrder, column, width);
        if (frameReads) getPixel(x, y, &pixel);
        if (frame.compute(copy, x, y, &pixel, frame.context)) putPixel(x, y, &pixel);
      }
      progress.afterRow(row);
    }
  } while (nextSheet(frame.sheetLoop));
}

// The processors the process may use.
int32_t processorCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
  return int32_t(std::max(1u, std::thread::hardware_concurrency()));
}

// The threads that compute a sheet: one for every 32768 pixels, at most
// one a row and one a processor.
int32_t computingThreads(int32_t width, int32_t height) {
  constexpr int64_t kPixelsPerThread = 32768;
  const int64_t byPixels = std::max<int64_t>(1, int64_t(width) * height / kPixelsPerThread);
  return int32_t(std::min<int64_t>({byPixels, std::max(height, 1), processorCount()}));
}

// The working memory of a run, released when the run ends.
class RunMemory {
public:
  RunMemory() = default;
  RunMemory(const RunMemory&) = delete;
  RunMemory& operator=(const RunMemory&) = delete;
  ~RunMemory() {
    for (std::size_t i = 0; i < taken_; ++i) ppRelease(blocks_[i]);
  }
  // `count` zeroed blocks of `size` bytes; null for a size that does not
  // fit, memory that is not available, or a block too many.
  uint8_t* take(std::size_t count, std::size_t size) {
    if (taken_ == blocks_.size() || (size != 0 && count > SIZE_MAX / size)) return nullptr;
    void* block = ppAllocate(std::max<std::size_t>(count * size, 1));
    if (block) blocks_[taken_++] = block;
    return static_cast<uint8_t*>(block);
  }

private:
  std::array<void*, 5> blocks_{};
  std::size_t taken_ = 0;
};

// Computes every row of the sheet: the rows are handed out in bands to
// `threads` threads, the calling one among them, each with its own
// scratch. A thread that cannot be started leaves its share to the others.
void computeSheet(const PpBufferedFrame& frame, const PpBufferedRun& run, int32_t threads, uint8_t* scratch,
                  std::size_t scratchStride) {
  const int32_t height = run.height;
  const int32_t band = std::max(1, (height + threads * 4 - 1) / (threads * 4));
  std::atomic<int32_t> nextRow{0};
  auto work = [&](uint8_t* own) {
    for (;;) {
      const int32_t first = nextRow.fetch_add(band);
      if (first >= height) return;
      frame.computeRows(&run, first, std::min(height, first + band), own);
    }
  };
  std::vector<std::thread> helpers;
  for (int32_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work, scratch + std::size_t(t) * scratchStride);
    } catch (const std::system_error&) {
      break;
    }
  }
  work(scratch);
  for (std::thread& helper : helpers) helper.join();
}

void writeSheet(const PpBufferedFrame& frame, const PpBufferedRun& run) {
  SheetProgress progress(frame.progress, run.height);
  PixelRecord pixel{};
  for (int32_t row = 0; row < run.height; ++row) {
    const int32_t y = rowAt(frame.rowOrder, row, run.height);
    for (int32_t column = 0; column < run.width; ++column) {
      const int32_t x = columnAt(frame.pixelOrder, column, run.width);
      const std::size_t at = std::size_t(y) * std::size_t(run.width) + std::size_t(x);
      if (!run.written[at]) continue;
      const uint8_t* byte = run.output + at * 4;
      pixel.red = byte[0];
      pixel.green = byte[1];
      pixel.blue = byte[2];
      pixel.alpha = byte[3];
      putPixel(x, y, &pixel);
    }
    progress.afterRow(row);
  }
}

}  // namespace

extern "C" {

int32_t PpVersionCheck(int32_t hostVersion, int32_t* version) {
  if (hostVersion < 1) return 1;
  if (ppFilter.prepare) ppFilter.prepare();
  if (version) *version = kPlugInVersion;
  return 0;
}

int32_t PpGetPlugInInfo(int32_t version, PlugInInfo* info, int32_t* size) {
  if (version != 1) return 1;
  if (!info) {
    if (size) *size = int32_t(sizeof(PlugInInfo));
    return 0;
  }
  *info = ppFilter.texts;
  return 0;
}

int32_t PpStartFilter(int32_t, uintptr_t ownerWindow, uintptr_t module, const FilterStartInfo* start) {
  finished = false;
  try {
    ownModule = module;
    if (start) ppStart = *start;
    WinDlgBox(HWND_DESKTOP, ownerWindow, &dialogProcedure, module, kDialogId, nullptr);
  } catch (...) {
  }
  // A dialog that could not open, or that ended another way, cancels.
  if (!finished) {
    finished = true;
    notifyEvent(PP_EVENT_CANCEL);
  }
  return 0;
}

namespace {
thread_local uint32_t randomState = 1;
}

void ppSetSpin(HWND dialog, uint32_t id, int32_t lower, int32_t upper, int32_t value) {
  WinSendDlgItemMsg(dialog, id, SPBM_SETLIMITS, MPARAM(upper), MPARAM(lower));
  WinSendDlgItemMsg(dialog, id, SPBM_SETCURRENTVALUE, MPARAM(value), 0);
}

int32_t ppRandom(void) { return ppDraw(&randomState); }

uint32_t ppRandomState(void) { return randomState; }

void ppSetRandomState(uint32_t state) { randomState = state; }

uint32_t ppRandomSkip(uint32_t state, uint64_t draws) {
  // A draw is state x a + c modulo 2^32; `draws` of them are one such step
  // with a and c raised by squaring.
  uint32_t multiplier = 1103515245u, increment = 12345u;
  uint32_t totalMultiplier = 1, totalIncrement = 0;
  for (; draws; draws >>= 1) {
    if (draws & 1) {
      totalMultiplier *= multiplier;
      totalIncrement = totalIncrement * multiplier + increment;
    }
    increment = (multiplier + 1) * increment;
    multiplier *= multiplier;
  }
  return state * totalMultiplier + totalIncrement;
}

void ppSetAllocator(PpAllocateFn allocate, PpReleaseFn release) {
  allocateMemory = allocate;
  releaseMemory = release;
}

void* ppAllocate(size_t bytes) { return allocateMemory ? allocateMemory(bytes) : std::calloc(bytes, 1); }

void ppRelease(void* memory) {
  if (releaseMemory) releaseMemory(memory);
  else std::free(memory);
}

int32_t ppRunWithWorkingCopy(const PpRunFrame* frame) {
  resetIndicator();
  const std::size_t width = std::size_t(std::max(ppStart.width, 0));
  const std::size_t height = std::size_t(std::max(ppStart.height, 0));
  RunMemory memory;
  PpWorkingCopy copy{memory.take(width * height, 4), width, height};
  if (!copy.bytes) return 1;
  firstLinkedSheet();
  walkSheets(*frame, &copy);
  return 0;
}

int32_t ppRunInPlace(const PpRunFrame* frame) {
  resetIndicator();
  firstLinkedSheet();
  walkSheets(*frame, nullptr);
  return 0;
}

int32_t ppRunBuffered(const PpBufferedFrame* frame) {
  resetIndicator();
  const int32_t width = std::max(ppStart.width, 0);
  const int32_t height = std::max(ppStart.height, 0);
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  const int32_t threads = computingThreads(width, height);
  RunMemory memory;
  PpWorkingCopy copy{nullptr, std::size_t(width), std::size_t(height)};
  if (frame->workingCopy && !(copy.bytes = memory.take(pixels, 4))) return 1;
  PpBufferedRun run{frame->workingCopy ? &copy : nullptr, nullptr, nullptr, nullptr, width, height, frame->context};
  if (frame->tableBytes && !(run.table = memory.take(frame->tableBytes, 1))) return 1;
  if (!(run.output = memory.take(pixels, 4)) || !(run.written = memory.take(pixels, 1))) return 1;
  // Each thread's scratch begins on a boundary fit for any of its records.
  const std::size_t scratchStride = (frame->scratchBytes + 63) / 64 * 64;
  uint8_t* scratch = memory.take(std::size_t(threads), scratchStride);
  if (!scratch) return 1;
  firstLinkedSheet();
  do {
    if (copy.bytes) copySheet(copy);
    if (frame->beginSheet) frame->beginSheet(&run);
    if (height > 0) computeSheet(*frame, run, threads, scratch, scratchStride);
    writeSheet(*frame, run);
  } while (nextSheet(frame->sheetLoop));
  return 0;
}

}  // extern "C"

// The filter plug-in skeleton (PlugInSkeleton.h). Nothing here lets an
// exception out into the host's C frames: every way out of PpStartFilter
// ends the dialog with exactly one commit or cancel event, because the host
// keeps the picture's snapshot pending until it hears one.
#include "plugins/skeleton/PlugInSkeleton.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
    } else {
      values[i] = int32_t(WinSendDlgItemMsg(dialog, p.controlId, BM_QUERYCHECK, 0, 0));
    }
  }
}

void centre(HWND dialog) {
  SWP position;
  if (!WinQueryWindowPos(dialog, &position)) return;
  const int32_t x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - position.cx) / 2;
  const int32_t y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - position.cy) / 2;
  WinSetWindowPos(dialog, 0, x, y, 0, 0, SWP_MOVE);
}

void finish(HWND dialog, int32_t event) {
  finished = true;
  notifyEvent(event);
  WinDismissDlg(dialog, DID_OK);
}

void showNoMemory(HWND dialog) {
  char text[512];
  if (WinLoadString(0, ownModule, ppFilter.noMemoryMessage, int32_t(sizeof text), text) > 0)
    WinMessageBox(HWND_DESKTOP, dialog, text, ppFilter.texts.name, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

// Runs the filter when a parameter differs from its last-run value. A run
// without its working memory sends no event 3 and leaves no last-run
// values: event 2 put the picture back, so the next Apply or OK runs
// again. False when the run failed.
bool applyIfChanged(HWND dialog, const int32_t* values) {
  const int32_t count = parameterCount();
  bool changed = count == 0 && lastRun[0] == kNoRun;
  for (int32_t i = 0; i < count; ++i) changed = changed || values[i] != lastRun[i];
  if (!changed) return true;
  notifyEvent(PP_EVENT_BEFORE_RUN);
  if (ppFilter.run(values) != 0) {
    forgetLastRun();
    showNoMemory(dialog);
    return false;
  }
  std::memcpy(lastRun, values, sizeof(int32_t) * std::size_t(count));
  if (count == 0) lastRun[0] = 0;
  notifyEvent(PP_EVENT_AFTER_RUN);
  return true;
}

MRESULT command(HWND dialog, uint32_t id, MPARAM mp1, MPARAM mp2) {
  int32_t values[PP_MAX_PARAMETERS] = {};
  readParameters(dialog, values);
  switch (id) {
    case PP_ID_APPLY:
      applyIfChanged(dialog, values);
      return 0;
    case PP_ID_OK:
      if (applyIfChanged(dialog, values)) finish(dialog, PP_EVENT_COMMIT);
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
        centre(dialog);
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

// The sheet walk of a run: step 4 to 7 of the frame for every sheet.
void walkSheets(const PpRunFrame& frame, const PpWorkingCopy* copy) {
  const int32_t width = ppStart.width;
  const int32_t height = ppStart.height;
  for (;;) {
    if (copy) {
      for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          PixelRecord pixel{};
          getPixel(x, y, &pixel);
          uint8_t* byte = copy->bytes + (std::size_t(y) * copy->width + std::size_t(x)) * 4;
          byte[0] = uint8_t(pixel.red);
          byte[1] = uint8_t(pixel.green);
          byte[2] = uint8_t(pixel.blue);
          byte[3] = uint8_t(pixel.alpha);
        }
      }
    }
    int32_t reported = -1;
    PixelRecord pixel{};
    for (int32_t row = 0; row < height; ++row) {
      const int32_t y = frame.rowOrder == PP_ROWS_BOTTOM_UP ? height - 1 - row : row;
      for (int32_t column = 0; column < width; ++column) {
        const int32_t x = frame.pixelOrder == PP_PIXELS_RIGHT_TO_LEFT ? width - 1 - column : column;
        if (!copy) getPixel(x, y, &pixel);
        frame.compute(copy, x, y, &pixel, frame.context);
        putPixel(x, y, &pixel);
      }
      const int32_t percent = int32_t(int64_t(row + 1) * 100 / height);
      if (frame.progress == PP_PROGRESS_RISING ||
          (frame.progress == PP_PROGRESS_RISING_WHEN_CHANGED && percent != reported)) {
        progressIndicator(percent);
        reported = percent;
      }
    }
    const int32_t next = nextLinkedSheet();
    if (frame.sheetLoop == PP_NEXT_WHILE_NONZERO ? next == 0 : next != 1) break;
  }
}

}  // namespace

extern "C" {

int32_t PpVersionCheck(int32_t hostVersion, int32_t* version) {
  if (hostVersion < 1) return 1;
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

int32_t ppRandom(void) {
  thread_local uint32_t state = 1;
  state = state * 1103515245u + 12345u;
  return int32_t((state >> 16) & 32767u);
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
  const std::size_t width = ppStart.width > 0 ? std::size_t(ppStart.width) : 0;
  const std::size_t height = ppStart.height > 0 ? std::size_t(ppStart.height) : 0;
  PpWorkingCopy copy{nullptr, width, height};
  // A size whose byte count does not fit is memory that is not available.
  if (width != 0 && height > SIZE_MAX / 4 / width) return 1;
  copy.bytes = static_cast<uint8_t*>(ppAllocate(std::max<std::size_t>(width * height * 4, 1)));
  if (!copy.bytes) return 1;
  try {
    firstLinkedSheet();
    walkSheets(*frame, &copy);
  } catch (...) {
    ppRelease(copy.bytes);
    throw;
  }
  ppRelease(copy.bytes);
  return 0;
}

int32_t ppRunInPlace(const PpRunFrame* frame) {
  resetIndicator();
  firstLinkedSheet();
  walkSheets(*frame, nullptr);
  return 0;
}

}  // extern "C"

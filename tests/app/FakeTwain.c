/* A scanner library with the twelve entry points that records their calls
 * and delivers the script's images: on a tick of the acquisition timer it
 * posts DCA_READY for the next pending image (DCA_TRANSFEREND when there
 * is none), and DCA_TRANSFEREND once the image's transfer is freed. Built with FAKE_TWAIN_WITHOUT_IMAGE_INFO it
 * lacks DcaQueryImageInfo. */
#include <stdio.h>
#include <string.h>

#include "tests/app/FakeTwain.h"

#define EXPORT __attribute__((visibility("default")))

/* A test that keeps the acquisition running longer than this many ticks
 * has failed: the library ends the test's loop. */
#define GIVE_UP_TICKS 4000

static FakeTwainScript script;
static char calls[8192];
static TW_IDENTITY identity;
static HWND frame, window;
static uint32_t offered, ticks, pending;
static int acquiring, announced;
static TW_IMAGEMEMXFER transfer;

static void record(const char* call) {
  const size_t used = strlen(calls);
  snprintf(calls + used, sizeof calls - used, "%s ", call);
}

EXPORT FakeTwainScript* fakeTwainScript(void) { return &script; }
EXPORT const char* fakeTwainCalls(void) { return calls; }
EXPORT const TW_IDENTITY* fakeTwainIdentity(void) { return &identity; }
EXPORT HWND fakeTwainFrame(void) { return frame; }
EXPORT HWND fakeTwainWindow(void) { return window; }
EXPORT uint32_t fakeTwainOffered(void) { return offered; }

EXPORT TW_UINT16 DcaInitialize(TW_IDENTITY* id, HWND mainFrame) {
  record("DcaInitialize");
  identity = *id;
  frame = mainFrame;
  return 0;
}

EXPORT TW_UINT16 DcaProcessDCMessage(const DCA_MSG* message, HWND target) {
  ++offered;
  window = target;
  if (script.consume && message->msg == script.consume) return 1;
  if (message->msg != WM_TIMER || message->hwnd != frame || (message->mp1 & 0xFFFF) != DCA_TIMER_ID) return 0;
  if (acquiring && ++ticks > GIVE_UP_TICKS) {
    record("gave-up");
    acquiring = 0;
    WinPostMsg(frame, script.done, 0, 0);
  }
  if (acquiring && !announced) {
    /* An acquisition without images ends at once. */
    announced = 1;
    record(pending ? "ready" : "none");
    WinPostMsg(window, pending ? DCA_READY : DCA_TRANSFEREND, 0, 0);
  }
  return 1;
}

EXPORT TW_UINT16 DcaOpenDSM(void) {
  record("DcaOpenDSM");
  return script.openDsm;
}

EXPORT TW_UINT16 DcaSelectDS(void) {
  record("DcaSelectDS");
  return 0;
}

EXPORT TW_UINT16 DcaAcquire(void) {
  record("DcaAcquire");
  acquiring = 1;
  announced = 0;
  ticks = 0;
  pending = script.images;
  return 0;
}

EXPORT TW_UINT16 DcaQueryPendingImages(void) {
  record("DcaQueryPendingImages");
  if (acquiring && !pending) {
    acquiring = 0;
    WinPostMsg(frame, script.done, 0, 0);
  }
  return (TW_UINT16)pending;
}

EXPORT TW_UINT16 DcaEnableDS(TW_UINT16 showUI) {
  char call[32];
  snprintf(call, sizeof call, "DcaEnableDS(%u)", (unsigned)showUI);
  record(call);
  announced = 0;
  return 0;
}

EXPORT TW_UINT16 DcaQueryPalette(TW_PALETTE8* palette) {
  record("DcaQueryPalette");
  memset(palette, 0, sizeof *palette);
  return 0;
}

#ifndef FAKE_TWAIN_WITHOUT_IMAGE_INFO
EXPORT TW_UINT16 DcaQueryImageInfo(TW_IMAGEINFO* info) {
  record("DcaQueryImageInfo");
  *info = script.info;
  return 0;
}
#endif

EXPORT TW_IMAGEMEMXFER* DcaGetMemImage(void* buffer, TW_UINT32 size, HWND target) {
  char call[48];
  snprintf(call, sizeof call, "DcaGetMemImage(%u)", (unsigned)size);
  record(call);
  window = target;
  if (pending) --pending;
  const uint32_t bytesPerRow = (uint32_t)(((uint64_t)script.info.BitsPerPixel * (uint32_t)script.info.ImageWidth + 7) / 8);
  const uint64_t image = (uint64_t)bytesPerRow * (uint32_t)script.info.ImageLength;
  memset(&transfer, 0, sizeof transfer);
  transfer.BytesPerRow = bytesPerRow;
  transfer.Columns = (uint32_t)script.info.ImageWidth;
  transfer.Rows = (uint32_t)script.info.ImageLength;
  transfer.BytesWritten = (uint32_t)(image < size ? image : size);
  transfer.Memory.Length = size;
  transfer.Memory.TheMem = buffer;
  if (buffer) memset(buffer, script.fill, transfer.BytesWritten);
  return &transfer;
}

EXPORT void DcaDestroyMemXfer(TW_IMAGEMEMXFER** made) {
  record("DcaDestroyMemXfer");
  if (*made) WinPostMsg(window, DCA_TRANSFEREND, 0, 0);
  *made = NULL;
}

EXPORT TW_MEMREF DcaGetNativeImage(HWND target) {
  (void)target;
  record("DcaGetNativeImage");
  return NULL;
}

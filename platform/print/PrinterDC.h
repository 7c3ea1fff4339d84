#pragma once
// Printer device contexts: opening one on a print queue (Spooler.h), its
// capabilities and forms, the document escapes, and the job-properties
// editor.
//
// A queued context prints one document at a time: DEVESC_STARTDOC begins
// it, GpiDrawBits on a presentation space of the context (GpiCreatePS with
// GPIA_ASSOC) paints the current page, DEVESC_NEWFRAME ends the page and
// DEVESC_ENDDOC sends the document (or, for "PDF", writes its file);
// DEVESC_ABORTDOC, or closing the context, drops a document not ended and
// leaves nothing behind. The page has its origin at the lower left of the
// printable area, in device pixels; only GpiDrawBits paints on it. An
// information context answers the queries alone.
//
// A failing call answers its error value and leaves its error code in
// WinGetLastError.
//
// Threads: a context belongs to the thread that opened it; its document is
// painted there. The queues are read, and the editor runs, on the GUI
// thread (through the hand-over).
#include <cstdint>

#include "platform/gfx/Gpi.h"
#include "platform/print/Spooler.h"

inline constexpr int32_t OD_QUEUED = 2;
inline constexpr int32_t OD_INFO = 6;

// The data of DevOpenDC, as many fields as its count says: a queued
// context takes the first seven, an information context the first three.
struct DEVOPENSTRUC {
  const char* pszLogAddress;      // the queue name
  const char* pszDriverName;      // the driver part of the queue's driver name
  const DRIVDATA* pdriv;          // job properties; null: the queue's defaults
  const char* pszDataType;        // "PM_Q_STD"
  const char* pszComment;         // the job's comment
  const char* pszQueueProcName;   // the queue's processor, or null
  const char* pszQueueProcParams; // "COP=n": n copies, 1 to 999
  const char* pszSpoolerParams;
  const char* pszNetworkParams;
};

// Error codes of these calls.
inline constexpr uint32_t PMERR_INV_DRIVER_DATA = 0x2011;
inline constexpr uint32_t PMERR_INV_DRIVER_NAME = 0x2012;
inline constexpr uint32_t PMERR_INV_LOGICAL_ADDRESS = 0x2013;
inline constexpr uint32_t PMERR_INV_DEVOPEN_DATA = 0x2014;
inline constexpr uint32_t PMERR_INV_ESCAPE_CODE = 0x2015;
inline constexpr uint32_t PMERR_ESCAPE_OUT_OF_ORDER = 0x2016;
inline constexpr uint32_t PMERR_SPL_PRINT_FAILED = 0x2017;
inline constexpr uint32_t PMERR_SPL_NO_HOME_FOLDER = 0x2018;
inline constexpr uint32_t PMERR_INV_DEVICE_NAME = 0x2019;

// A queued or information context on a queue; type OD_MEMORY gives a
// memory context as DevOpenDC(OD_MEMORY, "*") does, whose capabilities are
// the screen's. Null on failure.
HDC DevOpenDC(int32_t type, const char* token, int32_t count, const DEVOPENSTRUC* data, HDC compatible);

// DevQueryCaps items, each one value. The width and height are those of
// the printable area (of the screen, for a memory context), in pixels.
inline constexpr int32_t CAPS_WIDTH = 3;
inline constexpr int32_t CAPS_HEIGHT = 4;
inline constexpr int32_t CAPS_HORIZONTAL_RESOLUTION = 8;  // pixels a metre
inline constexpr int32_t CAPS_HORIZONTAL_FONT_RES = 22;  // pixels an inch
inline constexpr int32_t CAPS_VERTICAL_FONT_RES = 23;
// Items first .. first + count - 1 into `values`; false, with nothing
// written, when one of them is unknown.
bool DevQueryCaps(HDC dc, int32_t first, int32_t count, int32_t* values);
// Makes a memory context's resolution items answer `pixelsAnInch` as the
// screen's (any value, 0 included); a negative value gives the screen's
// own again.
void setScreenResolutionForTesting(int32_t pixelsAnInch);

// One form of a printer, as the job properties of the context turn it.
struct HCINFO {
  char szFormname[32];
  int32_t cx;           // millimetres
  int32_t cy;
  // The printable area's edges in millimetres from the form's left and
  // bottom edges.
  int32_t xLeftClip;
  int32_t yBottomClip;
  int32_t xRightClip;
  int32_t yTopClip;
  // The printable area in pixels.
  int32_t xPels;
  int32_t yPels;
  int32_t flAttributes;  // HCAPS_CURRENT for the paper of the job properties
};
static_assert(sizeof(HCINFO) == 68);
inline constexpr int32_t HCAPS_CURRENT = 1;
inline constexpr int32_t HCAPS_SELECTABLE = 2;
inline constexpr int32_t DQHC_ERROR = -1;
// With `count` 0 the number of forms; else forms first .. first + count - 1
// (those there are) into `forms`, answering how many. DQHC_ERROR on
// failure.
int32_t DevQueryHardcopyCaps(HDC dc, int32_t first, int32_t count, HCINFO* forms);

inline constexpr int32_t DEVESC_STARTDOC = 8150;   // input: the document's name (bytes, no terminating zero)
inline constexpr int32_t DEVESC_ENDDOC = 8151;
inline constexpr int32_t DEVESC_ABORTDOC = 8152;
inline constexpr int32_t DEVESC_NEWFRAME = 16300;
inline constexpr int32_t DEV_OK = 1;
inline constexpr int32_t DEVESC_ERROR = -1;
// An escape on a queued context. Nothing is written to the output.
int32_t DevEscape(HDC dc, int32_t code, int32_t inCount, const void* inData, int32_t* outCount, void* outData);

inline constexpr uint32_t DPDM_POSTJOBPROP = 0;
inline constexpr int32_t DPDM_ERROR = -1;
inline constexpr int32_t DPDM_NONE = 0;
// The job-properties editor of the printer `printerName` (a queue's
// printer; its driver and device names as the queue has them). With no
// block: the size of a job-properties block. With one (valid, Spooler.h):
// the page-setup dialog shows the block's paper and orientation; DEV_OK
// when the user accepted it, with the block changed, DPDM_NONE when the
// user cancelled, with the block as it was. DPDM_ERROR for an unknown
// printer, another option or an invalid block.
int32_t DevPostDeviceModes(DRIVDATA* block, const char* driverName, const char* deviceName, const char* printerName,
                           uint32_t options);

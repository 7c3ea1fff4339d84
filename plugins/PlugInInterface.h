/* The plug-in interface: the records and entry points shared by the program,
 * the relay library FXHOST, the filter plug-ins and the file-format plug-ins.
 *
 * Plain C with C linkage on both sides. Every entry point returns 0 for
 * success and nonzero for failure. Records cross the boundary by pointer and
 * belong to the side that allocated them; texts are NUL-terminated bytes.
 * Pixel and start records keep 32-bit fields; records that hold pointers
 * take native pointers, so on a 64-bit system they are larger, and a size
 * query answers sizeof of the record. Window and module handles are
 * pointer-sized. Entry points are exported by name. */
#ifndef VELMORA_PLUGIN_INTERFACE_H
#define VELMORA_PLUGIN_INTERFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VL_PLUGIN_EXPORT __attribute__((visibility("default")))

/* The interface versions the program passes to the version checks. */
#define PP_HOST_VERSION 1
#define FP_HOST_VERSION 2

/* File-format interface versions: pixels of 24 bits (blue, green, red) or of
 * 32 bits (blue, green, red, alpha). */
#define FP_VERSION_RGB 1
#define FP_VERSION_RGBA 2

/* notifyEvent codes. */
#define PP_EVENT_COMMIT 0
#define PP_EVENT_CANCEL 1
#define PP_EVENT_BEFORE_RUN 2
#define PP_EVENT_AFTER_RUN 3

/* FilterStartInfo flags. */
#define PP_FLAG_KEEP_TRANSPARENCY 0x1
#define PP_FLAG_LINKED_SHEETS 0x2

/* PixelRecord.format as the host's read fills it. */
#define PP_PIXEL_FORMAT 3

/* The texts of a filter plug-in; they point to the plug-in's own constants. */
typedef struct PlugInInfo {
  const char* version;
  const char* description;
  const char* copyright;
  const char* name;
  const char* menuText;
} PlugInInfo;

/* One run of a filter, built by the host. */
typedef struct FilterStartInfo {
  int32_t width;
  int32_t height;
  int32_t flags;    /* PP_FLAG_... */
  int32_t reserved; /* 0 */
} FilterStartInfo;

/* One pixel exchanged by getPixel and putPixel. Colour and alpha run from 0
 * to 255; coverage is the floating selection's mask value (255 without a
 * floating selection). putPixel reads alpha, red, green and blue only. */
typedef struct PixelRecord {
  int32_t reserved;
  int32_t format; /* PP_PIXEL_FORMAT */
  int32_t alpha;
  int32_t coverage;
  int32_t red;
  int32_t green;
  int32_t blue;
} PixelRecord;

typedef int32_t (*PpGetPixelFn)(int32_t x, int32_t y, PixelRecord* pixel);
typedef int32_t (*PpPutPixelFn)(int32_t x, int32_t y, const PixelRecord* pixel);
typedef int32_t (*PpSheetStepFn)(void);
typedef int32_t (*PpResetIndicatorFn)(void);
typedef int32_t (*PpProgressIndicatorFn)(int32_t percent);
typedef int32_t (*PpNotifyEventFn)(int32_t event);

/* The seven host functions, in the order the program registers them. */
typedef struct HostCallbacks {
  PpGetPixelFn getPixel;
  PpPutPixelFn putPixel;
  PpSheetStepFn firstLinkedSheet;
  PpSheetStepFn nextLinkedSheet;
  PpResetIndicatorFn resetIndicator;
  PpProgressIndicatorFn progressIndicator;
  PpNotifyEventFn notifyEvent;
} HostCallbacks;

/* The texts of a file-format plug-in. extensions holds the file extensions
 * it handles, blank-separated, without dots. */
typedef struct FilePlugInInfo {
  const char* extensions;
  const char* format;
  const char* version;
  const char* description;
  const char* copyright;
  const char* name;
} FilePlugInInfo;

/* One file transfer, built by the host. The buffer holds `height` rows from
 * the bottom row up, each padded to a multiple of 4 bytes; a pixel is blue,
 * green, red (version 1) or blue, green, red, alpha (version 2). */
typedef struct FileImageRecord {
  const char* fileName;
  int32_t width;
  int32_t height;
  int32_t resolution; /* dots per inch; 0 when the file holds none */
  uint8_t* buffer;
} FileImageRecord;

#ifdef __cplusplus
#define VL_PLUGIN_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define VL_PLUGIN_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif
VL_PLUGIN_STATIC_ASSERT(sizeof(FilterStartInfo) == 16, "FilterStartInfo keeps 32-bit fields");
VL_PLUGIN_STATIC_ASSERT(sizeof(PixelRecord) == 28, "PixelRecord keeps 32-bit fields");
VL_PLUGIN_STATIC_ASSERT(sizeof(PlugInInfo) == 5 * sizeof(void*), "PlugInInfo holds five pointers");
VL_PLUGIN_STATIC_ASSERT(sizeof(HostCallbacks) == 7 * sizeof(void*), "HostCallbacks holds seven pointers");
VL_PLUGIN_STATIC_ASSERT(sizeof(FilePlugInInfo) == 6 * sizeof(void*), "FilePlugInInfo holds six pointers");

/* Entry points of a filter plug-in. */
typedef int32_t (*PpVersionCheckFn)(int32_t hostVersion, int32_t* version);
typedef int32_t (*PpGetPlugInInfoFn)(int32_t version, PlugInInfo* info, int32_t* size);
typedef int32_t (*PpStartFilterFn)(int32_t version, uintptr_t ownerWindow, uintptr_t module,
                                   const FilterStartInfo* start);

VL_PLUGIN_EXPORT int32_t PpVersionCheck(int32_t hostVersion, int32_t* version);
VL_PLUGIN_EXPORT int32_t PpGetPlugInInfo(int32_t version, PlugInInfo* info, int32_t* size);
VL_PLUGIN_EXPORT int32_t PpStartFilter(int32_t version, uintptr_t ownerWindow, uintptr_t module,
                                       const FilterStartInfo* start);

/* Entry points of a file-format plug-in. */
typedef int32_t (*FpVersionCheckFn)(int32_t hostVersion, int32_t* version);
typedef int32_t (*FpGetPlugInInfoFn)(int32_t version, FilePlugInInfo* info, int32_t* size);
typedef int32_t (*FpGetFileInfoFn)(int32_t version, FileImageRecord* image);
typedef int32_t (*FpReadFn)(int32_t version, FileImageRecord* image);
typedef int32_t (*FpWriteFn)(int32_t version, const FileImageRecord* image);
typedef int32_t (*FpOptionFn)(int32_t version, uintptr_t ownerWindow, char* programDirectory);

/* Optional entry point of a file-format plug-in: FpRead in slices of rows.
 * After each slice it has filled, and between the steps of a decode that
 * fills no row yet, the plug-in calls `rowsRead` with `context` and the
 * number of whole rows so far, counted from the top of the picture (the
 * buffer's last row down); a nonzero answer stops the read, which then
 * answers nonzero. The host reads a plug-in without it through FpRead. */
typedef int32_t (*FpRowsReadFn)(void* context, int32_t rows);
typedef int32_t (*FpReadRowsFn)(int32_t version, FileImageRecord* image, FpRowsReadFn rowsRead, void* context);

/* The text buffer that FpOption receives. */
#define FP_OPTION_BUFFER_SIZE 256

VL_PLUGIN_EXPORT int32_t FpVersionCheck(int32_t hostVersion, int32_t* version);
VL_PLUGIN_EXPORT int32_t FpGetPlugInInfo(int32_t version, FilePlugInInfo* info, int32_t* size);
VL_PLUGIN_EXPORT int32_t FpGetFileInfo(int32_t version, FileImageRecord* image);
VL_PLUGIN_EXPORT int32_t FpRead(int32_t version, FileImageRecord* image);
VL_PLUGIN_EXPORT int32_t FpWrite(int32_t version, const FileImageRecord* image);
VL_PLUGIN_EXPORT int32_t FpOption(int32_t version, uintptr_t ownerWindow, char* programDirectory);
VL_PLUGIN_EXPORT int32_t FpReadRows(int32_t version, FileImageRecord* image, FpRowsReadFn rowsRead, void* context);

/* FXHOST. The program registers its host functions with initDll before it
 * loads the first filter plug-in; the record is copied. Each forwarder calls
 * the registered function with its arguments unchanged and returns its
 * result; before initDll, or for a function that was not registered, it
 * returns 1. */
typedef int32_t (*PpInitDllFn)(const HostCallbacks* callbacks);

VL_PLUGIN_EXPORT int32_t initDll(const HostCallbacks* callbacks);
VL_PLUGIN_EXPORT int32_t getPixel(int32_t x, int32_t y, PixelRecord* pixel);
VL_PLUGIN_EXPORT int32_t putPixel(int32_t x, int32_t y, const PixelRecord* pixel);
VL_PLUGIN_EXPORT int32_t firstLinkedSheet(void);
VL_PLUGIN_EXPORT int32_t nextLinkedSheet(void);
VL_PLUGIN_EXPORT int32_t resetIndicator(void);
VL_PLUGIN_EXPORT int32_t progressIndicator(int32_t percent);
VL_PLUGIN_EXPORT int32_t notifyEvent(int32_t event);

#ifdef __cplusplus
}
#endif

#endif

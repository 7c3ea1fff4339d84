/* The scanner interface library "TWAININT" as the program calls it: the
 * TWAIN records that cross between the two, the two events the library
 * posts, and its twelve entry points, which the program binds by name.
 *
 * Plain C with C linkage; the records have the field names and order of
 * the TWAIN standard in this machine's native layout and alignment (no
 * packing), so the program and the library share them as built here.
 *
 * Threads: every entry point is called on the program's main thread. */
#ifndef VELMORA_TWAIN_INTERFACE_H
#define VELMORA_TWAIN_INTERFACE_H

#include <stdint.h>

#include "plugins/WinCalls.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t TW_UINT8;
typedef int16_t TW_INT16;
typedef uint16_t TW_UINT16;
typedef int32_t TW_INT32;
typedef uint32_t TW_UINT32;
typedef uint16_t TW_BOOL;
typedef void* TW_MEMREF;
/* 32 characters and a terminating zero, in 34 bytes. */
typedef char TW_STR32[34];

/* A fixed-point number: Whole + Frac / 65536. */
typedef struct TW_FIX32 {
  TW_INT16 Whole;
  TW_UINT16 Frac;
} TW_FIX32;

typedef struct TW_VERSION {
  TW_UINT16 MajorNum;
  TW_UINT16 MinorNum;
  TW_UINT16 Language;
  TW_UINT16 Country;
  TW_STR32 Info;
} TW_VERSION;

/* Who the program is: handed to DcaInitialize once. */
typedef struct TW_IDENTITY {
  TW_UINT32 Id;
  TW_VERSION Version;
  TW_UINT16 ProtocolMajor;
  TW_UINT16 ProtocolMinor;
  TW_UINT32 SupportedGroups;
  TW_STR32 Manufacturer;
  TW_STR32 ProductFamily;
  TW_STR32 ProductName;
} TW_IDENTITY;

/* Language and country of the identity, the groups it supports. */
#define TWLG_USA 13
#define TWCY_USA 1
#define DG_CONTROL 0x0001
#define DG_IMAGE 0x0002

/* The pending image. Resolutions in dots an inch; ImageWidth and
 * ImageLength in pixels; BitsPerPixel the bits one pixel takes in the
 * transfer's rows. */
typedef struct TW_IMAGEINFO {
  TW_FIX32 XResolution;
  TW_FIX32 YResolution;
  TW_INT32 ImageWidth;
  TW_INT32 ImageLength;
  TW_INT16 SamplesPerPixel;
  TW_INT16 BitsPerSample[8];
  TW_INT16 BitsPerPixel;
  TW_BOOL Planar;
  TW_INT16 PixelType;
  TW_UINT16 Compression;
} TW_IMAGEINFO;

/* Pixel types and the one compression the program takes. The picture reads
 * black and white at 1 bit (1 white), grey at 1, 4 or 8 bits, RGB at 24
 * bits (red, green, blue) and palette indices at 8 bits. */
#define TWPT_BW 0
#define TWPT_GRAY 1
#define TWPT_RGB 2
#define TWPT_PALETTE 3
#define TWCP_NONE 0

typedef struct TW_ELEMENT8 {
  TW_UINT8 Index;
  TW_UINT8 Channel1; /* red */
  TW_UINT8 Channel2; /* green */
  TW_UINT8 Channel3; /* blue */
} TW_ELEMENT8;

/* The colours of a palette image: the first NumColors entries count; an
 * index with no entry among them is white. */
typedef struct TW_PALETTE8 {
  TW_UINT16 NumColors;
  TW_UINT16 PaletteType;
  TW_ELEMENT8 Colors[256];
} TW_PALETTE8;

typedef struct TW_MEMORY {
  TW_UINT32 Flags;
  TW_UINT32 Length;
  TW_MEMREF TheMem;
} TW_MEMORY;

/* One image delivered into the program's buffer: rows from the top, each
 * starting BytesPerRow bytes after the one before, BytesWritten bytes in
 * all. Memory names the buffer the image went into. */
typedef struct TW_IMAGEMEMXFER {
  TW_UINT16 Compression;
  TW_UINT32 BytesPerRow;
  TW_UINT32 Columns;
  TW_UINT32 Rows;
  TW_UINT32 XOffset;
  TW_UINT32 YOffset;
  TW_UINT32 BytesWritten;
  TW_MEMORY Memory;
} TW_IMAGEMEMXFER;

/* A message as the program's queue gave it (the fields of its QMSG). */
typedef struct DCA_MSG {
  HWND hwnd;
  uint32_t msg;
  MPARAM mp1;
  MPARAM mp2;
  uint32_t time;
  POINTL ptl;
} DCA_MSG;

/* The events the library posts (WinPostMsg, both parameters 0) to the
 * window handle it was last given by DcaProcessDCMessage: DCA_READY when
 * an image can be fetched, DCA_TRANSFEREND after each transfer ended with
 * DcaDestroyMemXfer, and also when an acquisition ends without an image
 * to fetch (nothing was scanned, the user cancelled, the source failed):
 * the program stops its timer only on a DCA_TRANSFEREND that finds no
 * image pending. */
#define DCA_TRANSFEREND 0x1000
#define DCA_READY 0x1001

/* The program's timer that runs during an acquisition: WM_TIMER for the
 * main frame (the window of DcaInitialize) with this id, every
 * DCA_TIMER_PERIOD milliseconds, from DcaAcquire until DcaQueryPendingImages
 * answers 0 after a DCA_TRANSFEREND. */
#define DCA_TIMER_ID 1
#define DCA_TIMER_PERIOD 25

/* Once, after the library is loaded: the program's identity (Id 0) and
 * its main frame. */
TW_UINT16 DcaInitialize(TW_IDENTITY* identity, HWND frame);
/* Every message the program takes from its main thread's queue, before the
 * program looks at it; nonzero when the library consumed it (the program
 * then drops it). `window` is the window that receives DCA_READY and
 * DCA_TRANSFEREND. */
TW_UINT16 DcaProcessDCMessage(const DCA_MSG* message, HWND window);
/* 1 when the data source manager is open. */
TW_UINT16 DcaOpenDSM(void);
/* Lets the user choose the data source. */
TW_UINT16 DcaSelectDS(void);
/* Starts an acquisition from the chosen source. */
TW_UINT16 DcaAcquire(void);
/* Nonzero while images of the acquisition are pending. */
TW_UINT16 DcaQueryPendingImages(void);
/* Lets the source go on to the next image; `showUI` is 0. */
TW_UINT16 DcaEnableDS(TW_UINT16 showUI);
/* The palette and the information of the image about to be fetched. */
TW_UINT16 DcaQueryPalette(TW_PALETTE8* palette);
TW_UINT16 DcaQueryImageInfo(TW_IMAGEINFO* info);
/* Takes the pending image out of the library: at most `size` bytes of it
 * into `buffer` (null with size 0 when the program discards the image),
 * and its transfer record, or null when none was made. The image is no
 * longer pending afterwards whatever the size. */
TW_IMAGEMEMXFER* DcaGetMemImage(void* buffer, TW_UINT32 size, HWND window);
/* Frees the transfer record that *transfer names (nothing for null) and
 * sets *transfer to null. */
void DcaDestroyMemXfer(TW_IMAGEMEMXFER** transfer);
/* The pending image in a form of the library's own; the program resolves
 * it but does not call it. Null when there is none. */
TW_MEMREF DcaGetNativeImage(HWND window);

#ifdef __cplusplus
}
#endif

#endif

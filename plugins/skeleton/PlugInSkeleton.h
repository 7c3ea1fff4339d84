/* The code every filter plug-in shares: the three entry points, the start
 * record, the dialog procedure of dialog 100 with its last-run parameters,
 * the run frame with its working copy and progress variants, and the
 * per-thread random generator. A static library; each plug-in links its
 * own copy and defines ppFilter, which tells the skeleton its texts, its
 * parameter controls and its run.
 *
 * Threads: everything runs on the host's job thread that called
 * PpStartFilter, the dialog procedure and every relay call included. The
 * statics need no lock: the host runs one filter at a time. The buffered
 * frame computes a sheet's rows on helper threads as well, which touch only
 * the run's memory and join before the sheet is written. */
#ifndef VELMORA_PLUGIN_SKELETON_H
#define VELMORA_PLUGIN_SKELETON_H

#include <stddef.h>
#include <stdint.h>

#include "plugins/PlugInInterface.h"
#include "plugins/WinCalls.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The command ids of the dialog's push buttons. */
#define PP_ID_OK 1
#define PP_ID_CANCEL 2
#define PP_ID_APPLY 112

/* The most parameters a dialog has. */
#define PP_MAX_PARAMETERS 8

/* How a parameter is read from its control: a spin button's current value,
 * a check box's or radio button's check state (0 or 1), or the id of the
 * checked one of `buttons` radio buttons with the ids controlId,
 * controlId + 1, ... (0 while none is checked: Apply and OK are then
 * ignored). */
enum PpParameterKind { PP_PARAMETER_SPIN = 0, PP_PARAMETER_CHECK = 1, PP_PARAMETER_RADIO = 2 };

typedef struct PpParameter {
  uint32_t controlId;
  int32_t kind;    /* PpParameterKind */
  int32_t buttons; /* PP_PARAMETER_RADIO: how many */
} PpParameter;

typedef struct PpFilter {
  PlugInInfo texts;
  const PpParameter* parameters;
  int32_t parameterCount; /* at most PP_MAX_PARAMETERS */
  /* The string of the plug-in's own resources shown when a run cannot get
   * its working memory; 0 for a filter that needs none. */
  uint32_t noMemoryMessage;
  /* Sets the limits and initial values of the controls. */
  void (*initControls)(HWND dialog);
  /* One run with the parameters in the order listed: 0 when every sheet
   * was processed, 1 when the working memory was not available. */
  int32_t (*run)(const int32_t* parameters);
  /* One-time work done by PpVersionCheck before it answers a host it
   * accepts; may be null. */
  void (*prepare)(void);
} PpFilter;

/* Defined by each plug-in. */
extern const PpFilter ppFilter;

/* The start record of the running filter. */
extern FilterStartInfo ppStart;

/* Sets the limits and the value of the dialog's spin button `id`. */
void ppSetSpin(HWND dialog, uint32_t id, int32_t lower, int32_t upper, int32_t value);

/* The next value, 0 to 32767, of the calling thread's linear congruential
 * generator, whose state starts at 1 on each thread. */
int32_t ppRandom(void);

/* One draw of the same generator from `state`, which it advances. */
static inline int32_t ppDraw(uint32_t* state) {
  *state = *state * 1103515245u + 12345u;
  return (int32_t)((*state >> 16) & 32767u);
}
/* The calling thread's state, to draw the same sequence elsewhere, and the
 * state to go on from. */
uint32_t ppRandomState(void);
void ppSetRandomState(uint32_t state);
/* The state that `draws` draws lead to from `state`. */
uint32_t ppRandomSkip(uint32_t state, uint64_t draws);

/* ---- The run frame */

enum PpRowOrder { PP_ROWS_TOP_DOWN = 0, PP_ROWS_BOTTOM_UP = 1 };
enum PpPixelOrder { PP_PIXELS_LEFT_TO_RIGHT = 0, PP_PIXELS_RIGHT_TO_LEFT = 1 };
/* Progress after each row: none; rising, 100 x (rows done) / height after
 * every row; rising when changed, the same value, reported only when it
 * differs from the last one reported for the sheet. */
enum PpProgress { PP_PROGRESS_NONE = 0, PP_PROGRESS_RISING = 1, PP_PROGRESS_RISING_WHEN_CHANGED = 2 };
/* When the walk goes on to the next sheet: while nextLinkedSheet answers 1,
 * or while it answers anything but 0. */
enum PpSheetLoop { PP_NEXT_WHILE_ONE = 0, PP_NEXT_WHILE_NONZERO = 1 };

/* The working copy: red, green, blue and alpha of pixel (x, y) at byte
 * (y x width + x) x 4. */
typedef struct PpWorkingCopy {
  uint8_t* bytes;
  size_t width;
  size_t height;
} PpWorkingCopy;

static inline const uint8_t* ppWorkingPixel(const PpWorkingCopy* copy, int32_t x, int32_t y) {
  return copy->bytes + ((size_t)y * copy->width + (size_t)x) * 4;
}

/* Computes the output pixel (x, y) into `pixel` (alpha, red, green and
 * blue; the other fields keep what the record held) and answers nonzero to
 * have it written, 0 to leave the pixel unwritten. With a working copy
 * `copy` holds the sheet as it was; without one `copy` is null and `pixel`
 * holds the pixel as getPixel read it, unless the frame leaves the reading
 * to the function (PP_READ_IN_COMPUTE). */
typedef int32_t (*PpComputeFn)(const PpWorkingCopy* copy, int32_t x, int32_t y, PixelRecord* pixel, void* context);

/* Who reads a pixel of a run without a working copy: the frame, just
 * before it computes the pixel, or the compute function, which reads only
 * the pixels it writes. */
enum PpInPlaceRead { PP_READ_BEFORE_COMPUTE = 0, PP_READ_IN_COMPUTE = 1 };

/* A frame's fields that a run does not use stay 0. */
typedef struct PpRunFrame {
  int32_t rowOrder;    /* PpRowOrder */
  int32_t pixelOrder;  /* PpPixelOrder */
  int32_t progress;    /* PpProgress */
  int32_t sheetLoop;   /* PpSheetLoop */
  PpComputeFn compute;
  void* context;
  int32_t inPlaceRead; /* PpInPlaceRead, for ppRunInPlace */
} PpRunFrame;

/* resetIndicator, the working copy, then for every sheet of the walk the
 * copy and the compute phase; 1 at once when the working copy cannot be
 * allocated, else 0. */
int32_t ppRunWithWorkingCopy(const PpRunFrame* frame);
/* The frame without a working copy: each pixel is read just before it is
 * computed, by the frame or by the compute function. Answers 0. */
int32_t ppRunInPlace(const PpRunFrame* frame);

/* ---- The buffered run frame: every output pixel of a sheet is computed
 * first, on every processor the process may use, into an output buffer,
 * which is then written through putPixel in the filter's order with the
 * filter's progress. The relay sees the same calls as from the frames
 * above. */

typedef struct PpBufferedRun {
  const PpWorkingCopy* copy; /* the sheet as it was; null without a working copy */
  uint8_t* table;            /* the filter's own tableBytes */
  /* Red, green, blue and alpha of output pixel (x, y) at byte
   * (y x width + x) x 4, and at (y x width + x) of `written` 1 to write
   * the pixel, 0 to leave it unwritten. */
  uint8_t* output;
  uint8_t* written;
  int32_t width;
  int32_t height;
  void* context;
} PpBufferedRun;

/* Computes the output rows firstRow to endRow - 1. Runs on several threads
 * at once for rows that do not overlap; it may write only those rows of
 * `output` and `written` and its own `scratch` (scratchBytes), and reads
 * everything else unchanged. */
typedef void (*PpComputeRowsFn)(const PpBufferedRun* run, int32_t firstRow, int32_t endRow, void* scratch);
/* The sheet's preparation before its rows are computed, on the run's
 * thread; it may read the sheet through getPixel and fill the table. */
typedef void (*PpBeginSheetFn)(const PpBufferedRun* run);

typedef struct PpBufferedFrame {
  int32_t rowOrder;   /* PpRowOrder of the writes */
  int32_t pixelOrder; /* PpPixelOrder of the writes */
  int32_t progress;   /* PpProgress */
  int32_t sheetLoop;  /* PpSheetLoop */
  int32_t workingCopy; /* nonzero: each sheet is copied before it is computed */
  size_t tableBytes;   /* the filter's table, allocated zeroed with the run's memory; may be 0 */
  size_t scratchBytes; /* each computing thread's own */
  PpBeginSheetFn beginSheet; /* may be null */
  PpComputeRowsFn computeRows;
  void* context;
} PpBufferedFrame;

/* resetIndicator, then all the run's memory (the working copy, the table,
 * the output and every thread's scratch); 1 at once when any of it cannot
 * be allocated, else the sheet walk and 0. */
int32_t ppRunBuffered(const PpBufferedFrame* frame);

/* The loops built for the wider vector units as well; the loader picks the
 * form the processor runs. Under ThreadSanitizer the one plain form. */
#if defined(__SANITIZE_THREAD__)
#define PP_VECTOR_CLONES
#else
#define PP_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif

/* The allocator of working memory (calloc-like: a count of bytes, zeroed;
 * null on failure) and its release; null restores the C runtime's. */
typedef void* (*PpAllocateFn)(size_t bytes);
typedef void (*PpReleaseFn)(void* memory);
void ppSetAllocator(PpAllocateFn allocate, PpReleaseFn release);
void* ppAllocate(size_t bytes);
void ppRelease(void* memory);

#ifdef __cplusplus
}
#endif

#endif

/* What the skeleton test filter saw, and how it runs. */
#ifndef VELMORA_SKELETON_FILTER_H
#define VELMORA_SKELETON_FILTER_H

#include <stdint.h>

#include "plugins/WinCalls.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The dialog's controls. */
#define SKELETON_AMOUNT 113
#define SKELETON_OPAQUE 114
#define SKELETON_LIGHTER 115
#define SKELETON_DARKER 116
#define SKELETON_INITIAL_AMOUNT 10

typedef struct SkeletonFilterReport {
  HWND dialog;           /* the dialog of the last opening */
  uintptr_t dialogThread; /* pthread_self of the thread its initialisation ran on */
  int32_t runs;          /* runs that got their working memory */
  int32_t failedRuns;
  int32_t allocations; /* working copies asked for */
  int32_t lastParameters[3]; /* amount, opaque, lighter */
} SkeletonFilterReport;

/* bottomUp: the rising-when-changed variant bottom-up and right to left,
 * else the rising one top-down; failAllocations: working memory is never
 * available; buffered: the frame that computes each sheet before it writes
 * it. Also resets the report. */
typedef void (*SkeletonFilterConfigureFn)(int32_t bottomUp, int32_t failAllocations, int32_t buffered);
typedef const SkeletonFilterReport* (*SkeletonFilterReportFn)(void);
typedef int32_t (*SkeletonRandomFn)(void);

#ifdef __cplusplus
}
#endif

#endif

/* What the test filter plug-in saw during its last PpStartFilter. */
#ifndef VELMORA_TEST_FILTER_H
#define VELMORA_TEST_FILTER_H

#include "plugins/PlugInInterface.h"

#ifdef __cplusplus
extern "C" {
#endif

enum TestFilterCall {
  TEST_CALL_EVENT = 1,
  TEST_CALL_RESET = 2,
  TEST_CALL_FIRST = 3,
  TEST_CALL_NEXT = 4
};

#define TEST_FILTER_LOG_SIZE 64
#define TEST_FILTER_MAX_SHEETS 16

typedef struct TestFilterReport {
  int32_t version;
  uintptr_t owner;
  uintptr_t module;
  FilterStartInfo start;
  int32_t sheets;          /* sheets filtered over all runs */
  int32_t pixelFailures;   /* getPixel and putPixel calls that answered nonzero */
  int32_t progressCalls;
  int32_t progressFailures;
  int32_t logCount;
  int32_t log[TEST_FILTER_LOG_SIZE][3]; /* call, argument (event code), answer */
} TestFilterReport;

/* How the next PpStartFilter runs: `runs` runs of the filter, each inverting
 * red, green and blue of every pixel of every sheet, then `finalEvent`. */
typedef void (*TestFilterConfigureFn)(int32_t runs, int32_t finalEvent);
typedef const TestFilterReport* (*TestFilterReportFn)(void);

#ifdef __cplusplus
}
#endif

#endif

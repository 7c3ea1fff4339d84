/* A filter plug-in for the tests: no dialog; PpStartFilter drives the host
 * callbacks through FXHOST as a filter's dialog would, and keeps a report.
 * FILTER_ANSWER sets the version check's answer, FILTER_NULL_TEXTS leaves
 * the info record's texts null, FILTER_NO_START leaves PpStartFilter out. */
#include <string.h>

#include "TestFilter.h"

#ifndef FILTER_ANSWER
#define FILTER_ANSWER 1
#endif

static TestFilterReport report;
/* Stays in force for later starts until TestFilterConfigure is called again; without such a call a
   start makes one run and then sends PP_EVENT_COMMIT. */
static int32_t configuredRuns = 1;
static int32_t configuredFinal = PP_EVENT_COMMIT;

VL_PLUGIN_EXPORT void TestFilterConfigure(int32_t runs, int32_t finalEvent) {
  configuredRuns = runs;
  configuredFinal = finalEvent;
}

VL_PLUGIN_EXPORT const TestFilterReport* TestFilterResults(void) { return &report; }

int32_t PpVersionCheck(int32_t hostVersion, int32_t* version) {
  /* A refused host version leaves `*version` unwritten. */
  if (hostVersion < 1) return 1;
  *version = FILTER_ANSWER;
  return 0;
}

int32_t PpGetPlugInInfo(int32_t version, PlugInInfo* info, int32_t* size) {
  if (version != 1) return 1;
  /* With a null `info` only the needed size is written; with a record, `size` is not touched. */
  if (!info) {
    *size = (int32_t)sizeof(PlugInInfo);
    return 0;
  }
#ifdef FILTER_NULL_TEXTS
  memset(info, 0, sizeof *info);
#else
  info->version = "1.0";
  info->description = "Invert filter";
  info->copyright = "Velmora tests";
  info->name = "Invert";
  info->menuText = "Invert colours";
#endif
  return 0;
}

#ifndef FILTER_NO_START
/* Hands `answer` back unchanged, so a host call can be logged inside a condition. A full log drops
   further entries: with single sheets a run logs five and the final event one, so 12 runs make 61
   and a 13th no longer fits. */
static int32_t note(int32_t call, int32_t argument, int32_t answer) {
  if (report.logCount < TEST_FILTER_LOG_SIZE) {
    report.log[report.logCount][0] = call;
    report.log[report.logCount][1] = argument;
    report.log[report.logCount][2] = answer;
    ++report.logCount;
  }
  return answer;
}

static void event(int32_t code) { note(TEST_CALL_EVENT, code, notifyEvent(code)); }

static void invertSheet(int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      PixelRecord pixel;
      if (getPixel(x, y, &pixel) != 0) {
        ++report.pixelFailures;
        continue;
      }
      pixel.red = 255 - pixel.red;
      pixel.green = 255 - pixel.green;
      pixel.blue = 255 - pixel.blue;
      if (putPixel(x, y, &pixel) != 0) ++report.pixelFailures;
    }
    ++report.progressCalls;
    /* Percent of rows done, rounded down: of 40 rows the first reports 2, the last 100. A height
       of 0 never enters the loop, so nothing is divided by it. */
    if (progressIndicator((y + 1) * 100 / height) != 0) ++report.progressFailures;
  }
}

int32_t PpStartFilter(int32_t version, uintptr_t ownerWindow, uintptr_t module, const FilterStartInfo* start) {
  /* Clears the last start's counts and log; the configured runs are kept elsewhere and survive. */
  memset(&report, 0, sizeof report);
  report.version = version;
  report.owner = ownerWindow;
  report.module = module;
  report.start = *start;
  for (int32_t run = 0; run < configuredRuns; ++run) {
    event(PP_EVENT_BEFORE_RUN);
    note(TEST_CALL_RESET, 0, resetIndicator());
    note(TEST_CALL_FIRST, 0, firstLinkedSheet());
    int32_t sheets = 0;
    do {
      invertSheet(report.start.width, report.start.height);
      ++report.sheets;
    } while (++sheets < TEST_FILTER_MAX_SHEETS && note(TEST_CALL_NEXT, 0, nextLinkedSheet()) == 1);
    event(PP_EVENT_AFTER_RUN);
  }
  event(configuredFinal);
  return 0;
}
#endif

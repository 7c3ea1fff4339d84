#pragma once
// What a running filter plug-in reaches through the host callbacks: the
// picture of the filter job that started it. The picture implements it; the
// callbacks are bound to one target for the length of PpStartFilter
// (FilterRun), so they never act on another picture.
//
// Threads: every operation runs on the filter job's thread, the one that
// called PpStartFilter. Any of them may raise; the callbacks catch it.
#include <cstdint>

#include "imagestore/PixelColor.h"

class FilterTarget {
public:
  virtual ~FilterTarget() = default;

  // The largest colour and alpha value of the picture's samples.
  virtual uint32_t maxSampleValue() const = 0;
  // The colour of the edit target at (x, y) and the floating selection's
  // coverage there (255 without a floating selection); transparent black
  // outside the picture.
  virtual void getPixel(int32_t x, int32_t y, PixelColor& color, uint32_t& coverage) = 0;
  // Components from 0 to maxSampleValue(); ignored outside the picture.
  virtual void putPixel(int32_t x, int32_t y, const PixelColor& color) = 0;
  // Moves to the first sheet of the set to filter (or stays on the current
  // sheet alone).
  virtual void firstLinkedSheet() = 0;
  // Moves to the next sheet of the set; false when none is left.
  virtual bool nextLinkedSheet() = 0;
  virtual void resetIndicator() = 0;
  // `percent` from 0 to 100.
  virtual void progressIndicator(int32_t percent) = 0;
  // PP_EVENT_... or any other number.
  virtual void notifyEvent(int32_t event) = 0;
};

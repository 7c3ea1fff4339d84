#pragma once
// A picture as the target of one filter run: what the host callbacks do to
// it while the plug-in's PpStartFilter runs.
//
// The sheets it names are kept as stack indexes, never as pointers: the
// restores of events 1 and 2 replace every sheet of the picture, and the
// stack order they bring back is the one the run started with.
//
// Threads: the filter job's thread, while the main window is disabled.
#include <cstdint>

#include "picture/FilterTarget.h"

class Group;
class Picture;

class FilterHost : public FilterTarget {
public:
  // `startSheet`: the index of the sheet that the commit makes current.
  FilterHost(Picture& picture, uint32_t startSheet) : picture_(picture), startSheet_(startSheet) {}

  uint32_t maxSampleValue() const override;
  void getPixel(int32_t x, int32_t y, PixelColor& color, uint32_t& coverage) override;
  void putPixel(int32_t x, int32_t y, const PixelColor& color) override;
  void firstLinkedSheet() override;
  bool nextLinkedSheet() override;
  void resetIndicator() override;
  void progressIndicator(int32_t percent) override;
  // 0 commits, 1 cancels, 2 puts the picture back before a run, 3 shows a
  // run's result; every event first resets the progress display. Once an
  // operation of the run has raised, the commit puts the picture back
  // instead: a half-done result never becomes an undo step.
  void notifyEvent(int32_t event) override;

  // The index of the topmost sheet that `set` holds (members of member
  // groups too) at or below `from`; kNone when there is none.
  static constexpr int32_t kNone = -1;
  static int32_t topmostMember(const Picture& picture, const Group& set, int32_t from);

private:
  // Runs `body`, noting whether it raised.
  template <class Body>
  auto guarded(Body body) -> decltype(body());
  // The set the run walks: the linked group for a sheet target, the current
  // group for a group target.
  const Group* walkedSet() const;
  void moveTo(int32_t index);
  void walkFromTop();
  bool walkDown();
  void takeEvent(int32_t event);

  Picture& picture_;
  uint32_t startSheet_;
  int32_t cursor_ = kNone;  // the walked sheet's index
  bool failed_ = false;
};

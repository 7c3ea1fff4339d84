#pragma once
// The binding of the host callbacks to the target of one filter run, and
// the callbacks themselves.
//
// While a FilterRun lives, the seven host functions act on its target.
// Each one catches every exception, so that none unwinds through the
// plug-in's C frames: it answers 1 to the plug-in and the run keeps the
// first exception, which rethrowFirstError raises again once the plug-in
// has returned. Without a bound run, or with a null record, a callback
// answers 1 and does nothing. Values a plug-in passes in are clamped to
// their range (samples to 0..maxSampleValue, progress to 0..100).
//
// Threads: one run is bound at a time, process-wide (the host runs one
// filter at a time); the callbacks may arrive on any thread while it is.
#include <exception>

#include "picture/FilterTarget.h"
#include "plugins/PlugInInterface.h"

class FilterRun {
public:
  // Raises IInvalidRequest while another run is bound.
  explicit FilterRun(FilterTarget& target);
  ~FilterRun();
  FilterRun(const FilterRun&) = delete;
  FilterRun& operator=(const FilterRun&) = delete;

  FilterTarget& target() const { return target_; }
  bool failed() const { return static_cast<bool>(firstError_); }
  // Raises the first exception a callback caught (an IException; others
  // are turned into one); nothing when none was caught.
  void rethrowFirstError() const;
  // Keeps the exception being handled when it is the first. Only inside a
  // catch block.
  void keepCurrentError() noexcept;

  // The seven host functions, for initDll.
  static HostCallbacks hostCallbacks();

private:
  FilterTarget& target_;
  std::exception_ptr firstError_;
};

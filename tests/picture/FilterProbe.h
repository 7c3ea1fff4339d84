#pragma once
// The test filter's own report and configuration, bound from the library
// of a filter record.
#include "../plugins/TestFilter.h"
#include "picture/FilterPlugIn.h"
#include "platform/base/IDynamicLinkLibrary.h"

struct FilterProbe {
  explicit FilterProbe(const FilterPlugIn& record) : library(record.fileName()) {
    configure = library.entryPoint<TestFilterConfigureFn>("TestFilterConfigure");
    report = library.entryPoint<TestFilterReportFn>("TestFilterResults");
  }
  IDynamicLinkLibrary library;
  TestFilterConfigureFn configure;
  TestFilterReportFn report;
};

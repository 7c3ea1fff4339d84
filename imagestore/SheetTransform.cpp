// The resampling operations of a sheet keep their slots here; they are
// built with the transform commands.
#include "imagestore/Sheet.h"
#include "platform/base/IException.h"

namespace {
[[noreturn]] void notBuilt(const char* method) {
  IInvalidRequest error("The resampling transforms of sheets are not built yet.");
  error.addLocation(ILOCATION("Sheet", method));
  throw error;
}
}  // namespace

Sheet* Sheet::move(double, double) { notBuilt("Sheet::move(double,double)"); }

Sheet* Sheet::affine(const ISize&, double, double, double, double, double) {
  notBuilt("Sheet::affine(const ISize&,double,double,double,double,double)");
}

Sheet* Sheet::reduction(const ISize&, double) { notBuilt("Sheet::reduction(const ISize&,double)"); }

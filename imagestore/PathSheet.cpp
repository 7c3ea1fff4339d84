#include "imagestore/PathSheet.h"

Pool* PathSheet::pool_ = nullptr;

void PathSheet::createPool() {
  if (!pool_) pool_ = new Pool(sizeof(PathSheet), 513, true);
}

void PathSheet::deletePool() {
  delete pool_;
  pool_ = nullptr;
}

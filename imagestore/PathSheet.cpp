#include "imagestore/PathSheet.h"

#include "imagestore/BlockIo.h"

Pool* PathSheet::pool_ = nullptr;

void PathSheet::createPool() {
  if (!pool_) pool_ = new Pool(sizeof(PathSheet), 513, true);
}

void PathSheet::deletePool() {
  delete pool_;
  pool_ = nullptr;
}

void PathContainer::save(std::ostream& out) const {
  uint8_t field[4];
  writeField(field, 0, count());
  writeBytes(out, field, sizeof field);
}

void PathContainer::load(std::istream& in) {
  uint8_t field[4];
  if (!readBytes(in, field, sizeof field) || readField(field, 0) != 0)
    throwMessage<IAccessError>(4, ILOCATION("PathContainer", "PathContainer::load(ifstream&)"));
}

void PathSheet::save(std::ostream& out, bool inLinkedGroup) {
  Sheet::save(out, inLinkedGroup);
  paths_.save(out);
}

void PathSheet::load(std::istream& in, const char* version, bool formatFlag, int32_t& inLinkedGroup) {
  Sheet::load(in, version, formatFlag, inLinkedGroup);
  paths_.load(in);
}

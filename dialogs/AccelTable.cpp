#include "dialogs/AccelTable.h"

#include "platform/ui/WinMessage.h"

AccelTable::AccelTable(HACCEL source) {
  uint32_t size = WinCopyAccelTable(source, nullptr, 0);
  if (size == 0) return;
  table_ = std::make_unique<uint8_t[]>(size);
  auto* table = reinterpret_cast<ACCELTABLE*>(table_.get());
  if (WinCopyAccelTable(source, table, size) != size) return;
  handle_ = WinCreateAccelTable(WinQueryAnchorBlock(), table);
}

AccelTable::~AccelTable() {
  // A copy that was never made has nothing to destroy.
  if (handle_) WinDestroyAccelTable(handle_);
}

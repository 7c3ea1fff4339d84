// The sheet and channel record readers on arbitrary bytes. The first byte
// picks the record form; a record that was read must write and read back
// equal in the current form.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "imagestore/ChannelRecord.h"
#include "imagestore/SheetRecord.h"

namespace {
// The version alone does not settle the form: "040000" appears in the table with the flag set and
// with it clear.
struct Form {
  const char* version;
  bool formatFlag;
};
const Form kForms[] = {{"050000", false}, {"040000", true}, {"040000", false}};

void checkSheet(const std::string& bytes, const Form& form) {
  std::istringstream in(bytes);
  SheetRecord record;
  record.read(in, form.version, form.formatFlag);
  // Without a zero byte inside the array, the strcmp below would run past the end of the name.
  if (std::memchr(record.name, 0, sizeof record.name) == nullptr) __builtin_trap();
  std::stringstream stored;
  record.write(stored);
  if (stored.str().size() != SheetRecord::kCurrentSize) __builtin_trap();
  SheetRecord again;
  // The form it was read in no longer matters here: write takes no version, so even a record read
  // as "040000" comes back as "050000".
  again.read(stored, "050000", false);
  if (again.width != record.width || again.height != record.height || again.opacity != record.opacity ||
      again.visible != record.visible || again.preserveTransparency != record.preserveTransparency ||
      again.inLinkedGroup != record.inLinkedGroup || std::strcmp(again.name, record.name) != 0)
    __builtin_trap();
}

void checkChannel(const std::string& bytes, bool formatFlag) {
  std::istringstream in(bytes);
  ChannelRecord record;
  record.read(in, formatFlag);
  std::stringstream stored;
  record.write(stored);
  ChannelRecord again;
  // The flag is true even when the first read had it false, since write has just one form.
  again.read(stored, true);
  if (again.flags != record.flags || !(again.bounds == record.bounds) || std::strcmp(again.name, record.name) != 0)
    __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // 0 to 2 index kForms, 3 is a channel with the flag and 4 one without: a first byte of 7 gives
  // 2, the "040000" form without the flag.
  const uint8_t pick = data[0] % 5;
  if (pick < 3)
    checkSheet(bytes, kForms[pick]);
  else
    checkChannel(bytes, pick == 3);
  return 0;
}

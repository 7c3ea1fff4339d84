// The sheet reader (record and colour bitmap block) and the group reader on
// arbitrary bytes. The first byte picks what is read: a sheet in one of its
// three record forms, or a group record resolved against a small picture.
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "imagestore/Group.h"
#include "imagestore/GroupMembers.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/Sheet.h"

namespace {
struct Pools {
  Pools() {
    RgbaBitmap::createPools(16777216);
    Sheet::createPool();
  }
};

struct Form {
  const char* version;
  bool formatFlag;
};
const Form kForms[] = {{"050000", false}, {"040000", true}, {"040000", false}, {"010000", false}};

void readSheet(const std::string& bytes, const Form& form) {
  std::istringstream in(bytes);
  Sheet sheet;
  int32_t linked = 0;
  try {
    sheet.load(in, form.version, form.formatFlag, linked);
  } catch (const IException&) {
    return;
  }
  if (sheet.opacity() > sheet.maxValue() + 1) __builtin_trap();
  std::stringstream stored;
  sheet.save(stored, linked != 0);
  Sheet again;
  int32_t linkedAgain = 0;
  again.load(stored, "050000", false, linkedAgain);
  if (again.width() != sheet.width() || again.height() != sheet.height() || again.opacity() != sheet.opacity() ||
      std::strcmp(again.rawName(), sheet.rawName()) != 0 || (linkedAgain != 0) != (linked != 0))
    __builtin_trap();
}

// Two sheets and four groups; the record is read into each group in turn.
class Picture final : public GroupMembers {
public:
  Picture() {
    for (int i = 0; i < 2; ++i) sheets.emplace_back(new Sheet(ISize(1, 1), kColorMode8));
    for (int i = 0; i < 4; ++i) groups.emplace_back(new Group);
  }
  uint32_t memberIndex(const SheetItem& member) const override {
    for (uint32_t i = 0; i < groups.size(); ++i)
      if (groups[i].get() == &member) return i;
    for (uint32_t i = 0; i < sheets.size(); ++i)
      if (sheets[i].get() == &member) return i;
    throw IAccessError("not held", 1);
  }
  SheetItem* memberAt(bool isGroup, uint32_t index) override {
    if (isGroup) {
      if (index >= groups.size()) throw IAccessError("index", 5);
      return groups[index].get();
    }
    if (index >= sheets.size()) throw IAccessError("index", 5);
    return sheets[index].get();
  }
  std::vector<std::unique_ptr<Sheet>> sheets;
  std::vector<std::unique_ptr<Group>> groups;
};

void readGroups(const std::string& bytes) {
  Picture picture;
  std::istringstream in(bytes);
  for (auto& group : picture.groups) {
    try {
      group->load(in, picture);
    } catch (const IException&) {
    }
    // No record may leave a cycle behind; contains would not end.
    for (auto& g : picture.groups)
      if (g->contains(g.get(), true)) __builtin_trap();
    if (group->count() > Group::kMaxMembers) __builtin_trap();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Pools pools;
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const uint8_t pick = data[0] % 5;
  if (pick < 4)
    readSheet(bytes, kForms[pick]);
  else
    readGroups(bytes);
  return 0;
}

// Resource tables and records from untrusted bytes: refused or read, never overread.
#include <cstddef>
#include <cstdint>

#include "platform/rc/ResourceTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::span<const uint8_t> bytes(data, size);
  try {
    ResourceTableView view(bytes);
    // Types with no case of their own below go to imageFormatOf, so every payload that find
    // returns gets parsed.
    for (uint32_t type = 1; type <= 9; ++type)
      for (uint32_t id : {1u, 100u, 4128u, 6912u})
        if (auto payload = view.find(static_cast<ResourceType>(type), id)) {
          // A malformed payload ends only its own parse and the loops go on; the outer catch is
          // for a refusal by the view itself.
          try {
            switch (static_cast<ResourceType>(type)) {
              case ResourceType::menu: parseMenu(*payload); break;
              case ResourceType::accelTable: parseAccelTable(*payload); break;
              case ResourceType::dialog: parseDialog(*payload); break;
              case ResourceType::helpTable: parseHelpTable(*payload); break;
              default: imageFormatOf(*payload); break;
            }
          } catch (const ResourceFormatError&) {
          }
        }
  } catch (const ResourceFormatError&) {
  }
  // The parsers also get the bytes directly, even when the table was refused. A first byte of 6
  // picks parseDialog (6 % 4 = 2); a lone byte leaves an empty span.
  if (size > 0) {
    try {
      switch (data[0] % 4) {
        case 0: parseMenu(bytes.subspan(1)); break;
        case 1: parseAccelTable(bytes.subspan(1)); break;
        case 2: parseDialog(bytes.subspan(1)); break;
        case 3: parseHelpTable(bytes.subspan(1)); break;
      }
    } catch (const ResourceFormatError&) {
    }
  }
  return 0;
}

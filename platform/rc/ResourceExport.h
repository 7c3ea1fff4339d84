#pragma once
// The one symbol through which a module offers its resource table. `vlrc`
// generates its definition; the loader finds it with dlsym.
#include <cstdint>

extern "C" {

struct VlResourceTableRef {
  uint32_t size;
  const unsigned char* bytes;
};

}

inline constexpr const char* kResourceTableSymbol = "vlResourceTable";

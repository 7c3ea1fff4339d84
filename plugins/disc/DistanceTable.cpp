/*
 * Fills the table in one rising pass, without square roots; entry 5 becomes 3.
 */
#include "plugins/disc/DistanceTable.h"

uint8_t distanceTable[kDistanceTableLast + 1];

void fillDistanceTable() {
  int32_t root = 0;
  for (int32_t i = 0; i <= kDistanceTableLast; ++i) {
    while (root * root < i) ++root;
    distanceTable[i] = uint8_t(root);
  }
}

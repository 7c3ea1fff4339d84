// The distance table of the disc filters: entry i, for i from 0 to
// kDistanceTableLast, is the smallest integer not below the square root of
// i, so that dx² + dy² lies in the disc of radius r when its entry is at
// most r. Filled once per process, before the first run.
#pragma once
#include <cstdint>

constexpr int32_t kDistanceTableLast = 8192;  // 2 x 64², the largest radius squared twice
constexpr int32_t kLargestDiscRadius = 64;

extern uint8_t distanceTable[kDistanceTableLast + 1];

void fillDistanceTable();

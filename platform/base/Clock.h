#pragma once
// The system's millisecond counter: a steady clock cut to 32 bits, so it
// wraps after about 49.7 days. Differences must be taken as uint32_t.
#include <cstdint>

uint32_t msCount();

// Tests freeze the counter at a value of their own; clearMsCountForTesting
// returns to the steady clock.
void setMsCountForTesting(uint32_t value);
void advanceMsCountForTesting(uint32_t delta);
void clearMsCountForTesting();

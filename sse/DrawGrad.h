#pragma once
// The round-dab distance falloff of vlsse: every pixel of the dab's box
// inside the clip rectangle and in a present tile keeps the smaller of its
// value and 510 / size x its distance from the centre (rounded, at most 255).
// Absent tiles stay absent; nothing outside the clip rectangle is written.
//
// Threads: both forms use only their arguments and locals; any number of
// threads may call them at once on planes that they do not share.
#include "sse/GradRecord.h"

extern "C" {
// The caller keeps the clip rectangle inside the plane, so that the tile
// table has an entry for every tile the box touches.
__attribute__((visibility("default"))) void draw_grad(const GradRecord* record);
}

namespace vlsse {
// The form for processors without SSE2, one pixel at a time with the same
// single-precision results; draw_grad uses it there.
__attribute__((visibility("default"))) void drawGradPortable(const GradRecord& record);
}  // namespace vlsse

#pragma once
// hypot_sse, the library's first export. Nothing in the program calls it;
// it keeps the steps it has always had on the library's scratch page: the
// integer parts of a, b and c, cut to bytes, go into the page's first three
// bytes; the page's first two 8-byte cells, read as doubles, give
// sqrt(cell0² + cell1²), which is multiplied by the double in the third
// cell and stored in the first; the page's first byte is the answer, also
// stored as a double through `out`.
//
// Threads: the page is shared by the process; a lock keeps one call at a
// time on it.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) uint16_t hypot_sse(double a, double b, double c, double* out);
}

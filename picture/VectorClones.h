#pragma once
// The loops over whole tile rows are built for the wider vector units as
// well; the loader picks, once, the form the processor runs best.
#define VL_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))

#pragma once
// The loops over whole tile rows are built for the wider vector units as
// well; the loader picks, once, the form the processor runs best. Under
// ThreadSanitizer the loader's choice would run before the sanitizer is set
// up, so that build keeps the one plain form.
#if defined(__SANITIZE_THREAD__)
#define VL_VECTOR_CLONES
#else
#define VL_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif

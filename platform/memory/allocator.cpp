#include "platform/memory/allocator.h"

#include <malloc.h>

void setUpAllocator() {
#ifdef M_MMAP_THRESHOLD
    // Setting the threshold also keeps the library from raising it on its own.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void setUpServerAllocator() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

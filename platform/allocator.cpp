#include "platform/allocator.h"

#include <malloc.h>

void setUpAllocator() {
#ifdef M_MMAP_THRESHOLD
    // Setting the threshold also keeps the library from raising it on its own.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}
